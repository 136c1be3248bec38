// The help contexts of the program's own dialogs; each task kind's is in its row of the kind
// table (app/TaskKinds.cpp). The help file has one anchor, named by the decimal number, for each
// of them.
#pragma once

#include <array>

// Context of a dialog's own topic (F1 and the standard Help command): base + dialog id.
inline constexpr unsigned HID_BASE_RESOURCE = 0x20000;

inline constexpr unsigned kHelpSchedule = 4;
inline constexpr unsigned kHelpComputerConfig = 5;
inline constexpr unsigned kHelpInternet = 6;

inline constexpr std::array<unsigned, 3> kNumberedHelpContexts = {
    kHelpSchedule,
    kHelpComputerConfig,
    kHelpInternet,
};
