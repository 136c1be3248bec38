// Resource ids shared by the code and the resource tables.
#pragma once

// Dialogs
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_VANTRELL_DIALOG = 102;

// Icons, menus, strings
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDR_MAIN_MENU = 131;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDM_ABOUTBOX = 16;  // system-menu command of the About item

// Main window controls (dialog 102)
inline constexpr int IDC_CLOCK = 1000;
inline constexpr int IDC_CALENDAR = 1001;
inline constexpr int IDC_TODAY = 1002;
inline constexpr int IDC_TASK_LIST = 1007;
inline constexpr int IDC_DELETE = 1066;
inline constexpr int IDC_SUSPEND = 1067;
inline constexpr int IDC_STOP_ALL = 1068;
inline constexpr int IDC_RESUME_ALL = 1069;
inline constexpr int IDC_SCHEDULE = 1070;
inline constexpr int IDC_SYSTEM_MESSAGES = 1071;
inline constexpr int IDC_ACTIVITY_LOG = 1074;
inline constexpr int IDC_CLEAR_LOG = 1077;
inline constexpr int IDC_EDIT = 1235;
inline constexpr int IDC_REFRESH = 1240;

// Main menu commands (menu 131)
inline constexpr int ID_OPTIONS_SAVE_ACTIVITY_LOG = 32798;
inline constexpr int ID_OPTIONS_SAVE_TASK_LIST = 32799;
inline constexpr int ID_OPTIONS_RUN_HIDDEN = 32808;
inline constexpr int ID_OPTIONS_EXIT = 32800;
inline constexpr int ID_CONFIGURE_COMPUTER = 32802;
inline constexpr int ID_CONFIGURE_INTERNET = 32801;
inline constexpr int ID_UTILITIES_ALARMS = 32780;
inline constexpr int ID_UTILITIES_REMINDERS = 32781;
inline constexpr int ID_PROGRAMS_RUN = 32782;
inline constexpr int ID_INTERNET_FTP = 32773;
inline constexpr int ID_INTERNET_DOWNLOAD = 32777;
inline constexpr int ID_INTERNET_EMAIL = 32795;
inline constexpr int ID_MICROSOFT_EXCEL = 32778;
inline constexpr int ID_MICROSOFT_ACCESS = 32779;
inline constexpr int ID_MICROSOFT_WORD = 32784;
inline constexpr int ID_MICROSOFT_POWERPOINT = 32785;
inline constexpr int ID_ARCHIVE_BASIC = 32786;
inline constexpr int ID_ARCHIVE_ADVANCED = 32789;
inline constexpr int ID_HELP_CONTENTS = 32803;
inline constexpr int ID_HELP_UNINSTALL = 32807;
inline constexpr int ID_HELP_ABOUT = 32788;
