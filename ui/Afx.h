// Result codes, message-box types and standard command ids of the dialog layer, with the values
// the rest of the program and its tests expect.
#pragma once

#include <string>

// Dialog and message-box results.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Standard command of the Help buttons: opens the dialog's own help topic.
inline constexpr int ID_HELP = 57670;

// Message-box buttons (low four bits) and icons.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
// Which button is the default (Enter): the first unless the second or third is named.
inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;

// The index of the default button of a box of this type that has `count` buttons.
inline int MessageBoxDefaultIndex(unsigned type, int count) {
    const int index = static_cast<int>((type & 0xF00) >> 8);
    return index < count ? index : 0;
}

// The application's name: the caption of every message box that names none. "Vantrell" unless
// set otherwise.
std::string AfxGetAppName();
void AfxSetAppName(std::string name);
