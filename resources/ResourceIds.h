// Resource ids shared by the code and the resource tables.
#pragma once

// Dialogs
inline constexpr int IDD_ABOUTBOX = 100;
// A dialog's help context is HID_BASE_RESOURCE plus its id, here 131072 + 102 = 131174, so
// renumbering a dialog also moves its help anchor.
inline constexpr int IDD_VANTRELL_DIALOG = 102;

// Icons, menus, strings
inline constexpr int IDR_MAINFRAME = 128;
// Key of the row in kMenus and of the list kept by SetMenuAdditions. Both have to use this number,
// or the bar is built without the added items.
inline constexpr int IDR_MAIN_MENU = 131;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDM_ABOUTBOX = 16;  // system-menu command of the About item

// Main window controls (dialog 102)
inline constexpr int IDC_CLOCK = 1000;
// Control numbers belong to one dialog and come back in others: 1001 is also IDC_FTP_SERVER.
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
// Command ids have to differ within a menu bar, because FindMenuAction returns the first action
// that carries the number. They lie above 32767, so a signed 16-bit variable can't hold them.
inline constexpr int ID_OPTIONS_SAVE_TASK_LIST = 32799;
inline constexpr int ID_OPTIONS_RUN_HIDDEN = 32808;
inline constexpr int ID_OPTIONS_EXIT = 32800;
// The number doesn't place the item: kOptions lists this one, 32830, before Exit, 32800.
inline constexpr int ID_OPTIONS_UPCOMING_RUNS = 32830;
inline constexpr int ID_CONFIGURE_COMPUTER = 32802;
inline constexpr int ID_CONFIGURE_INTERNET = 32801;
// From here to ID_ARCHIVE_ADVANCED the ids have no row in the tables of Menu.cpp, where their
// popups start empty. An item with such an id gets into a bar through SetMenuAdditions.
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

// Schedule dialog (135)
inline constexpr int IDD_SCHEDULE = 135;
inline constexpr int IDC_SCHED_CLOCK = 1000;
inline constexpr int IDC_SCHED_TODAY = 1002;
inline constexpr int IDC_SCHED_GROUP = 1008;
inline constexpr int IDC_SCHED_END = 1010;
inline constexpr int IDC_SCHED_HELP = 1013;
// The date and time fields have no regular spacing: month, day, year, hour and minute are 1028,
// 1046, 1016, 1048 and 1019 for the start, and 1031, 1047, 1020, 1049 and 1025 for the end. Code
// has to name each one instead of counting up from the first.
inline constexpr int IDC_SCHED_START_YEAR = 1016;
inline constexpr int IDC_SCHED_START_MINUTE = 1019;
inline constexpr int IDC_SCHED_END_YEAR = 1020;
inline constexpr int IDC_SCHED_CANCEL = 1021;
inline constexpr int IDC_SCHED_END_MINUTE = 1025;
inline constexpr int IDC_SCHED_TITLE = 1026;
inline constexpr int IDC_SCHED_APPLY = 1027;
inline constexpr int IDC_SCHED_START_MONTH = 1028;
inline constexpr int IDC_SCHED_END_MONTH = 1031;
// The count of the repeat, completed by the unit in IDC_SCHED_UNIT. IDC_SCHED_RUN_EVERY, 1055, is
// another control.
inline constexpr int IDC_SCHED_EVERY = 1032;
inline constexpr int IDC_SCHED_START_AM = 1037;
inline constexpr int IDC_SCHED_START_PM = 1038;
inline constexpr int IDC_SCHED_END_AM = 1039;
inline constexpr int IDC_SCHED_END_PM = 1040;
inline constexpr int IDC_SCHED_UNIT = 1043;
inline constexpr int IDC_SCHED_EXCEPT_LIST = 1044;
inline constexpr int IDC_SCHED_START_DAY = 1046;
inline constexpr int IDC_SCHED_END_DAY = 1047;
inline constexpr int IDC_SCHED_START_HOUR = 1048;
inline constexpr int IDC_SCHED_END_HOUR = 1049;
inline constexpr int IDC_SCHED_EXCEPT = 1054;
inline constexpr int IDC_SCHED_RUN_EVERY = 1055;
inline constexpr int IDC_SCHED_SINGLE_RUN = 1056;
inline constexpr int IDC_SCHED_CALENDAR = 1057;
inline constexpr int IDC_SCHED_PREVIEW = 1271;  // the next runs of what is set

// Archive task dialogs (146 basic, 147 advanced); both use the same ids for their shared controls
inline constexpr int IDD_BASIC_ARCHIVE = 146;
// Needs a number of its own although the controls share theirs: Templates() aborts the program
// when two templates in the build's list have the same id.
inline constexpr int IDD_ADV_ARCHIVE = 147;
// 1137, 1138 and 1147 also serve as Schedule, Test and title in the e-mail, web download, alarm
// and reminder dialogs, under constants of their own. A change here alone would leave those
// behind.
inline constexpr int IDC_ARCHIVE_SCHEDULE = 1137;
inline constexpr int IDC_ARCHIVE_TEST = 1138;
inline constexpr int IDC_ARCHIVE_TITLE = 1147;
inline constexpr int IDC_ARCHIVE_COPY = 1155;  // "Copy File" / "Copy Files"
inline constexpr int IDC_ARCHIVE_CREATE_FILE = 1156;
inline constexpr int IDC_ARCHIVE_DELETE = 1157;
inline constexpr int IDC_ARCHIVE_MOVE = 1158;  // "Move File" / "Move/Rename File"
inline constexpr int IDC_ARCHIVE_RENAME = 1159;
inline constexpr int IDC_ARCHIVE_CREATE_DIR = 1160;  // "Create Dir" / "Create Directory"
inline constexpr int IDC_ARCHIVE_SOURCE = 1162;
inline constexpr int IDC_ARCHIVE_TARGET = 1163;
inline constexpr int IDC_ARCHIVE_NO_OVERWRITE = 1164;
inline constexpr int IDC_ARCHIVE_BROWSE_SOURCE = 1165;
inline constexpr int IDC_ARCHIVE_BROWSE_TARGET = 1166;
// Seven Cancel constants in this header have the value 1167. The Schedule, computer configuration
// and FTP dialogs use 1021, 2 and 1055 instead.
inline constexpr int IDC_ARCHIVE_CANCEL = 1167;
// The subdirectory ids stop at month and date, while the name ids from 1185 also have a time. The
// numbers between the two sets, 1179 to 1184, are used by the Lotus dialogs.
inline constexpr int IDC_ARCHIVE_SUBDIR = 1176;
inline constexpr int IDC_ARCHIVE_SUBDIR_MONTH = 1177;
inline constexpr int IDC_ARCHIVE_SUBDIR_DATE = 1178;
inline constexpr int IDC_ARCHIVE_NAME_MONTH = 1185;
inline constexpr int IDC_ARCHIVE_NAME_DATE = 1186;
inline constexpr int IDC_ARCHIVE_NAME_TIME = 1187;
inline constexpr int IDC_ARCHIVE_HELP = 1196;

// List export dialog (152)
inline constexpr int IDD_SAVE_LISTS = 152;
inline constexpr int IDC_SAVE_TASK_LIST_PATH = 1219;
inline constexpr int IDC_SAVE_ACTIVITY_PATH = 1222;
inline constexpr int IDC_SAVE_LISTS_SAVE = 1223;
inline constexpr int IDC_SAVE_LISTS_CANCEL = 1167;

// Computer configuration dialog (156); Cancel is IDCANCEL (2), Apply 3
inline constexpr int IDD_COMPUTER_CONFIG = 156;
inline constexpr int IDC_CONFIG_CANCEL = 2;
inline constexpr int IDC_CONFIG_APPLY = 3;
inline constexpr int IDC_CONFIG_DELAY = 1247;
inline constexpr int IDC_CONFIG_HELP = 1196;
inline constexpr int IDC_CONFIG_START_AT_LOGIN = 1248;
// As its text sits on another control, the name for assistive technology comes from the row for
// this id in AccessibleNames.cpp.
inline constexpr int IDC_CONFIG_KEEP_CLOCK_TIME = 1270;  // its text is the label beside it

// Upcoming runs (Options): every task's runs in the next seven days.
inline constexpr int IDD_UPCOMING_RUNS = 170;
inline constexpr int IDC_UPCOMING_NOTE = 1272;
inline constexpr int IDC_UPCOMING_LIST = 1273;
// The highest control id in this header, so 1275 is the first number above all of them.
inline constexpr int IDC_UPCOMING_CLOSE = 1274;

// E-mail task dialog (150)
inline constexpr int IDD_EMAIL = 150;
inline constexpr int IDC_EMAIL_SCHEDULE = 1137;
inline constexpr int IDC_EMAIL_TEST = 1138;
inline constexpr int IDC_EMAIL_TITLE = 1147;
inline constexpr int IDC_EMAIL_MESSAGE = 1151;
inline constexpr int IDC_EMAIL_CANCEL = 1167;
// Server and port are 1192 and 1193 in the web download dialog as well.
inline constexpr int IDC_EMAIL_SERVER = 1192;
inline constexpr int IDC_EMAIL_PORT = 1193;
inline constexpr int IDC_EMAIL_HELP = 1196;
inline constexpr int IDC_EMAIL_FROM = 1199;
inline constexpr int IDC_EMAIL_SUBJECT = 1200;
inline constexpr int IDC_EMAIL_RECIPIENT = 1201;
// Not IDC_EMAIL_RECIPIENT, 1201: singular and plural are two controls, as they are for the
// attachments, 1207 and 1214. Mixing them up still compiles.
inline constexpr int IDC_EMAIL_RECIPIENTS = 1204;
inline constexpr int IDC_EMAIL_ATTACHMENT = 1207;
inline constexpr int IDC_EMAIL_BROWSE = 1208;
inline constexpr int IDC_EMAIL_REMOVE_RECIPIENT = 1209;
inline constexpr int IDC_EMAIL_REMOVE_ATTACHMENT = 1210;
inline constexpr int IDC_EMAIL_ADD_ATTACHMENT = 1211;
inline constexpr int IDC_EMAIL_ADD_RECIPIENT = 1212;
inline constexpr int IDC_EMAIL_ATTACHMENTS = 1214;
inline constexpr int IDC_EMAIL_KIND = 1215;

// Web page download task dialog (153)
inline constexpr int IDD_WEB_DOWNLOAD = 153;
inline constexpr int IDC_WEB_SCHEDULE = 1137;
inline constexpr int IDC_WEB_TEST = 1138;
inline constexpr int IDC_WEB_TITLE = 1147;
inline constexpr int IDC_WEB_CANCEL = 1167;
inline constexpr int IDC_WEB_SERVER = 1192;
inline constexpr int IDC_WEB_PORT = 1193;
inline constexpr int IDC_WEB_HELP = 1196;
inline constexpr int IDC_WEB_URL = 1231;
inline constexpr int IDC_WEB_LOCAL_FILE = 1232;
inline constexpr int IDC_WEB_PROXY_NONE = 1237;
inline constexpr int IDC_WEB_PROXY_HTTP = 1238;
inline constexpr int IDC_WEB_PROXY_SOCKS = 1239;

// Program-or-file task dialog (139)
inline constexpr int IDD_PROGRAM = 139;
inline constexpr int IDC_PROGRAM_PATH = 1081;
inline constexpr int IDC_PROGRAM_BROWSE = 1082;
// 1083 is also IDC_OFFICE_BROWSE_DOCUMENT, so a handler has to know its dialog before it takes
// this number for Schedule.
inline constexpr int IDC_PROGRAM_SCHEDULE = 1083;
inline constexpr int IDC_PROGRAM_TEST = 1084;
inline constexpr int IDC_PROGRAM_HELP = 1085;
inline constexpr int IDC_PROGRAM_TITLE = 1086;
inline constexpr int IDC_PROGRAM_CMDLINE = 1087;
inline constexpr int IDC_PROGRAM_CMDLINE_ON = 1088;
inline constexpr int IDC_PROGRAM_CANCEL = 1167;

// Alarm (144) and reminder (145) task dialogs; they share the ids of their common controls
inline constexpr int IDD_ALARM = 144;
inline constexpr int IDD_REMINDER = 145;
inline constexpr int IDC_UTILITY_SCHEDULE = 1137;
inline constexpr int IDC_UTILITY_TEST = 1138;
inline constexpr int IDC_ALARM_ROOSTER = 1139;
inline constexpr int IDC_ALARM_GONG = 1140;
inline constexpr int IDC_ALARM_DRIP = 1141;
inline constexpr int IDC_ALARM_COMPUTER = 1142;
// The durations double from one id to the next, 15, 30, 60 and 120 seconds for 1143 to 1146, so a
// step of one in the id is not a fixed number of seconds.
inline constexpr int IDC_ALARM_15_SECONDS = 1143;
inline constexpr int IDC_ALARM_30_SECONDS = 1144;
inline constexpr int IDC_ALARM_1_MINUTE = 1145;
inline constexpr int IDC_ALARM_2_MINUTES = 1146;
inline constexpr int IDC_UTILITY_TITLE = 1147;
inline constexpr int IDC_REMINDER_MESSAGE = 1151;
inline constexpr int IDC_REMINDER_COUNT = 1249;  // "N of 400 characters" above the message
inline constexpr int IDC_UTILITY_CANCEL = 1167;

// Office task dialogs (140 Access, 141 Excel, 142 Word, 143 PowerPoint, 148 Lotus 1-2-3,
// 149 Word Pro); the controls they share have the same ids in all six.
inline constexpr int IDD_ACCESS = 140;
// The six Office ids are not one range: 144 to 147 are the alarm, reminder and archive dialogs, so
// a test for 140 to 149 would take those in too.
inline constexpr int IDD_EXCEL = 141;
inline constexpr int IDD_WORD = 142;
inline constexpr int IDD_POWERPOINT = 143;
inline constexpr int IDD_LOTUS123 = 148;
inline constexpr int IDD_WORDPRO = 149;
inline constexpr int IDC_OFFICE_BROWSE_DOCUMENT = 1083;
inline constexpr int IDC_OFFICE_DOCUMENT = 1096;
inline constexpr int IDC_OFFICE_BROWSE_PROGRAM = 1097;
inline constexpr int IDC_OFFICE_MACRO = 1101;
inline constexpr int IDC_OFFICE_NONE = 1108;    // "None (Also use for AutoExec Macro)"
// What this choice means depends on the dialog, so code that reads it has to know which one is
// open.
inline constexpr int IDC_OFFICE_SECOND = 1109;  // "Run Macro" / "Print the presentation"
// The two Lotus dialogs also have Cancel constants of their own, 1183 and 1189.
inline constexpr int IDC_OFFICE_CANCEL = 1167;
// Help, Test and Schedule count up in this order here, while the other five dialogs start with
// Schedule. Code shared by the six needs a set of ids for each dialog, not one offset.
inline constexpr int IDC_ACCESS_HELP = 1091;
inline constexpr int IDC_ACCESS_TEST = 1092;
inline constexpr int IDC_ACCESS_SCHEDULE = 1093;
inline constexpr int IDC_ACCESS_TITLE = 1094;
inline constexpr int IDC_ACCESS_PROGRAM = 1095;
inline constexpr int IDC_ACCESS_COMPACT = 1110;
inline constexpr int IDC_ACCESS_REPAIR = 1111;
// Excel, Word, PowerPoint and Word Pro keep the same distances from Schedule: Test +1, Help +2,
// title +4 and program +5, so the Excel title is 1112 + 4 = 1116. Access and Lotus 1-2-3 do not
// follow this.
inline constexpr int IDC_EXCEL_SCHEDULE = 1112;
inline constexpr int IDC_EXCEL_TEST = 1113;
inline constexpr int IDC_EXCEL_HELP = 1114;
inline constexpr int IDC_EXCEL_TITLE = 1116;
inline constexpr int IDC_EXCEL_PROGRAM = 1117;
inline constexpr int IDC_WORD_SCHEDULE = 1121;
inline constexpr int IDC_WORD_TEST = 1122;
inline constexpr int IDC_WORD_HELP = 1123;
inline constexpr int IDC_WORD_TITLE = 1125;
inline constexpr int IDC_WORD_PROGRAM = 1126;
inline constexpr int IDC_POWERPOINT_SCHEDULE = 1127;
inline constexpr int IDC_POWERPOINT_TEST = 1128;
inline constexpr int IDC_POWERPOINT_HELP = 1129;
inline constexpr int IDC_POWERPOINT_TITLE = 1131;
inline constexpr int IDC_POWERPOINT_PROGRAM = 1132;
inline constexpr int IDC_POWERPOINT_SLIDE_SHOW = 1135;
inline constexpr int IDC_LOTUS123_SCHEDULE = 1179;
inline constexpr int IDC_LOTUS123_TEST = 1180;
inline constexpr int IDC_LOTUS123_HELP = 1181;   // does nothing
inline constexpr int IDC_LOTUS_EXAMPLES = 1182;  // does nothing (both Lotus dialogs)
// IDC_LOTUS_EXAMPLES takes the number after Help, so Cancel, title and program are 4, 5 and 6
// above Schedule here, against 3, 4 and 5 in Word Pro.
inline constexpr int IDC_LOTUS123_CANCEL = 1183;
inline constexpr int IDC_LOTUS123_TITLE = 1184;
inline constexpr int IDC_LOTUS123_PROGRAM = 1185;
inline constexpr int IDC_WORDPRO_SCHEDULE = 1186;
inline constexpr int IDC_WORDPRO_TEST = 1187;
inline constexpr int IDC_WORDPRO_HELP = 1188;  // hidden
inline constexpr int IDC_WORDPRO_CANCEL = 1189;
inline constexpr int IDC_WORDPRO_TITLE = 1190;
inline constexpr int IDC_WORDPRO_PROGRAM = 1191;

// FTP task dialog (132)
inline constexpr int IDD_FTP = 132;
// The FTP numbers start at 1000 again: this one is also IDC_CLOCK and IDC_SCHED_CLOCK.
inline constexpr int IDC_FTP_TEST = 1000;
inline constexpr int IDC_FTP_SERVER = 1001;
inline constexpr int IDC_FTP_REMOTE_FILE = 1002;
inline constexpr int IDC_FTP_LOCAL_FILE = 1003;
inline constexpr int IDC_FTP_TITLE = 1011;
inline constexpr int IDC_FTP_PORT = 1026;
inline constexpr int IDC_FTP_ASCII = 1028;
inline constexpr int IDC_FTP_BINARY = 1029;
inline constexpr int IDC_FTP_PRIVATE = 1043;
inline constexpr int IDC_FTP_USER_NAME = 1044;
inline constexpr int IDC_FTP_PASSWORD = 1045;
// Get and put fall under TransferLimitSeconds, 7200 by default. The four server commands after
// them, 1048 to 1051, fall under CommandLimitSeconds, 300 by default.
inline constexpr int IDC_FTP_GET = 1046;
inline constexpr int IDC_FTP_PUT = 1047;
inline constexpr int IDC_FTP_DELETE = 1048;
inline constexpr int IDC_FTP_RENAME = 1049;
inline constexpr int IDC_FTP_MAKE_DIR = 1050;
inline constexpr int IDC_FTP_REMOVE_DIR = 1051;
// Cancel, Schedule and Help are 1055 to 1057 here, not the 1167, 1137 and 1196 of the e-mail and
// web download dialogs. In the Schedule dialog the same three numbers are IDC_SCHED_RUN_EVERY,
// IDC_SCHED_SINGLE_RUN and IDC_SCHED_CALENDAR.
inline constexpr int IDC_FTP_CANCEL = 1055;
inline constexpr int IDC_FTP_SCHEDULE = 1056;
inline constexpr int IDC_FTP_HELP = 1057;
