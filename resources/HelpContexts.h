// The help contexts the program opens its help file at. The help file has one anchor, named by
// the decimal number, for each of them.
#pragma once

#include <array>

// Context of a dialog's own topic (F1 and the standard Help command): base + dialog id.
inline constexpr unsigned HID_BASE_RESOURCE = 0x20000;

inline constexpr unsigned kHelpSchedule = 4;
inline constexpr unsigned kHelpComputerConfig = 5;
inline constexpr unsigned kHelpInternet = 6;
inline constexpr unsigned kHelpProgram = 9;
inline constexpr unsigned kHelpFtp = 10;
inline constexpr unsigned kHelpEmail = 11;
inline constexpr unsigned kHelpWebDownload = 12;
inline constexpr unsigned kHelpAccess = 13;
inline constexpr unsigned kHelpExcel = 14;
inline constexpr unsigned kHelpWord = 15;
inline constexpr unsigned kHelpPowerPoint = 16;
inline constexpr unsigned kHelpBasicArchive = 17;
inline constexpr unsigned kHelpAdvArchive = 18;

inline constexpr std::array<unsigned, 13> kNumberedHelpContexts = {
    kHelpSchedule,   kHelpComputerConfig, kHelpInternet,   kHelpProgram, kHelpFtp,
    kHelpEmail,      kHelpWebDownload,    kHelpAccess,     kHelpExcel,   kHelpWord,
    kHelpPowerPoint, kHelpBasicArchive,   kHelpAdvArchive,
};

// Every dialog of the program; each has a topic at HID_BASE_RESOURCE + its id.
inline constexpr std::array<int, 19> kDialogIdsWithHelp = {
    100, 102, 132, 135, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 152, 153, 156,
};
