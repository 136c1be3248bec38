// The kind table's rows for the program's own kinds, the kinds a test adds, the startup check that
// the table is whole, and the lookups by type and by menu command.
#include "TaskKinds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "AdvArchiveDlg.h"
#include "AlarmDlg.h"
#include "BasicArchiveDlg.h"
#include "EmailDlg.h"
#include "FtpDlg.h"
#include "OfficeDialogs.h"
#include "ProgramDlg.h"
#include "ReminderDlg.h"
#include "ResourceIds.h"
#include "WebDownloadDlg.h"

namespace {

using R = RememberedValues;
constexpr const char* kServerPlaceholder = "Enter Server Name";
constexpr const char* kOfficeProgram = "/usr/bin/libreoffice";
// What a run that went well gives: the kinds that do their work in the run, and the helper kinds,
// whose run only starts the helper.
constexpr const char* kNoError = "No Error";
constexpr const char* kNoErrorDetected = "No Error Detected";
// Compared by content in IsKindSuccessResult, where it also marks the kinds for which an empty
// result counts as success.
constexpr const char* kHelperStarted = "None";

// One row per kind, in dispatch order (the order the stored behaviour compares types in).
const TaskKind kProgramKinds[] = {
    {kTypeFtp, "FTP Task", 1, "&Internet", "Ftp Files", ID_INTERNET_FTP, 1, IDD_FTP, kHelpFtp,
     kNoError, false, nullptr, nullptr, MakeTaskDialog<CFtpDlg>()},
    {kTypeAccess, "Access97 Task", 2, "Micro&soft", "Access", ID_MICROSOFT_ACCESS, 2, IDD_ACCESS,
     kHelpAccess, kNoErrorDetected, false, &R::accessPath, kOfficeProgram,
     MakeTaskDialog<CAccessDlg>()},
    // The trailing blank is part of the item's text.
    {kTypeExcel, "Excel97 Task", 3, "Micro&soft", "Excel ", ID_MICROSOFT_EXCEL, 1, IDD_EXCEL,
     kHelpExcel, kNoErrorDetected, false, &R::excelPath, kOfficeProgram,
     MakeTaskDialog<CExcelDlg>()},
    {kTypeWord, "Word Task", 4, "Micro&soft", "Word", ID_MICROSOFT_WORD, 3, IDD_WORD, kHelpWord,
     kNoErrorDetected, false, &R::wordPath, kOfficeProgram, MakeTaskDialog<CWordDlg>()},
    {kTypePowerPoint, "PowerPoint Task", 5, "Micro&soft", "PowerPoint", ID_MICROSOFT_POWERPOINT, 4,
     IDD_POWERPOINT, kHelpPowerPoint, kNoErrorDetected, false, &R::powerPointPath, kOfficeProgram,
     MakeTaskDialog<CPowerPointDlg>()},
    {kTypeExecutable, "Exec Task", 6, "&Programs", "Run programs or open files", ID_PROGRAMS_RUN, 1,
     IDD_PROGRAM, kHelpProgram, kHelperStarted, true, nullptr, nullptr,
     MakeTaskDialog<CProgramDlg>()},
    {kTypeAlarms, "Alarm Task", 7, "&Utilities", "Alarms", ID_UTILITIES_ALARMS, 1, IDD_ALARM, 0,
     kHelperStarted, true, nullptr, nullptr, MakeTaskDialog<CAlarmDlg>()},
    {kTypeMessage, "Message Task", 8, "&Utilities", "Reminders", ID_UTILITIES_REMINDERS, 2,
     IDD_REMINDER, 0, kHelperStarted, true, nullptr, nullptr, MakeTaskDialog<CReminderDlg>()},
    {kTypeBasicArchive, "Archive Task", 9, "A&rchive", "Basic", ID_ARCHIVE_BASIC, 1,
     IDD_BASIC_ARCHIVE, kHelpBasicArchive, kNoErrorDetected, false, nullptr, nullptr,
     MakeTaskDialog<CBasicArchiveDlg>()},
    {kTypeAdvArchive, "Archive Task", 10, "A&rchive", "Advanced", ID_ARCHIVE_ADVANCED, 2,
     IDD_ADV_ARCHIVE, kHelpAdvArchive, kNoErrorDetected, false, nullptr, nullptr,
     MakeTaskDialog<CAdvArchiveDlg>()},
    // The two Lotus kinds cannot be created from the menus; stored ones are edited and run.
    {kTypeLotus123, "Lotus123 Task", 11, nullptr, nullptr, 0, 0, IDD_LOTUS123, 0, kNoErrorDetected,
     false, &R::lotus123Path, nullptr, MakeTaskDialog<CLotus123Dlg>()},
    {kTypeLotusWord, "LotusWord Task", 12, nullptr, nullptr, 0, 0, IDD_WORDPRO, 0, kNoErrorDetected,
     false, &R::wordProPath, nullptr, MakeTaskDialog<CWordProDlg>()},
    {kTypeEmail, "Email Task", 13, "&Internet", "Send Email", ID_INTERNET_EMAIL, 3, IDD_EMAIL,
     kHelpEmail, kHelperStarted, true, &R::mailServer, kServerPlaceholder,
     MakeTaskDialog<CEmailDlg>()},
    {kTypeWww, "WWW Task", 14, "&Internet", "Download web page", ID_INTERNET_DOWNLOAD, 2,
     IDD_WEB_DOWNLOAD, kHelpWebDownload, kHelperStarted, true, &R::proxyServer, kServerPlaceholder,
     MakeTaskDialog<CWebDownloadDlg>()},
};

// Ends the process at once: abort runs no destructors and no exit handlers, so the message is
// flushed before it.
[[noreturn]] void FailLoudly(const std::string& what) {
    std::fprintf(stderr, "Vantrell: the table of task kinds is not whole:\n%s", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Starts as a copy of the program's rows. `settled` turns true once, in TaskKinds, and after that
// `kinds` no longer changes, which is what lets the lookups hand out pointers into the vector.
struct Registry {
    std::vector<TaskKind> kinds{std::begin(kProgramKinds), std::end(kProgramKinds)};
    bool settled = false;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

// Gathers the faults of the whole table instead of stopping at the first, so one failed start
// reports them together. Each fault ends with its own line break, and FailLoudly prints the text
// as it is.
std::string CheckTaskKinds(std::span<const TaskKind> kinds) {
    std::string faults;
    std::set<std::string> types;
    std::set<int> positions, commands;
    // When the menu is not found, each kind with a menu command is reported below as having no
    // popup.
    const MenuTemplate* mainMenu = FindMenuTemplate(IDR_MAIN_MENU);
    for (const TaskKind& kind : kinds) {
        // A missing or null type must not stop the later checks, so the row then reads as "the
        // kind without type ..." in their messages.
        const std::string name = kind.type ? std::string("\"") + kind.type + "\"" : "without type";
        if (!kind.type || !*kind.type)
            faults += "a kind has no type\n";
        else if (!types.insert(kind.type).second)
            faults += "the kind " + name + " is registered twice\n";
        // Only the later of two rows with the same position is reported, since the first one's
        // insert succeeds.
        if (!positions.insert(kind.dispatchPosition).second)
            faults += "the kind " + name + " takes a dispatch position another kind has (" +
                      std::to_string(kind.dispatchPosition) + ")\n";
        if (!kind.defaultTitle || !*kind.defaultTitle)
            faults += "the kind " + name + " has no default title\n";
        if (!kind.successResult) faults += "the kind " + name + " has no success text\n";
        if (!kind.makeDialog) faults += "the kind " + name + " has no dialog, so it cannot run\n";
        // Looked up in the templates known at this moment, so a template that comes with an added
        // kind has to be registered before this check runs.
        if (!FindDialogTemplate(kind.dialogTemplate))
            faults += "the kind " + name + " names a dialog template that does not exist (" +
                      std::to_string(kind.dialogTemplate) + ")\n";
        // Command 0 means that the kind has no menu item, as with the two Lotus rows. Skipping
        // here also keeps several such rows from counting as duplicates of command 0.
        if (kind.menuCommand == 0) continue;
        if (!commands.insert(kind.menuCommand).second)
            faults += "the kind " + name + " takes a menu command another kind has (" +
                      std::to_string(kind.menuCommand) + ")\n";
        // The popup is matched by its exact text, ampersand included: "Micro&soft" matches,
        // "Microsoft" would not. A row with a command but no popup or no item text fails here too,
        // so the items built later have both.
        const bool popupExists =
            mainMenu && kind.menuPopup && kind.menuText &&
            std::any_of(mainMenu->popups.begin(), mainMenu->popups.end(),
                        [&](const MenuPopup& p) { return std::string(p.text) == kind.menuPopup; });
        if (!popupExists)
            faults += "the kind " + name + " has its menu item in no popup of the main menu\n";
    }
    return faults;
}

// Checks only the moment and the template id here. A repeated type, position or command is found
// when TaskKinds settles the table. Growing the vector is harmless at this stage, because no
// lookup has yet given out a pointer into it.
void AddTaskKind(const TaskKind& kind, const DialogTemplate* dialogTemplate) {
    Registry& registry = TheRegistry();
    if (registry.settled)
        FailLoudly(std::string("the kind \"") + (kind.type ? kind.type : "") +
                   "\" is added after the program started\n");
    if (dialogTemplate && !AddDialogTemplate(*dialogTemplate))
        FailLoudly("the template " + std::to_string(dialogTemplate->id) +
                   " of a kind has the id of another template\n");
    registry.kinds.push_back(kind);
}

// The first call sorts, checks and then publishes the menu items, in that order; later calls only
// return the span.
std::span<const TaskKind> TaskKinds() {
    Registry& registry = TheRegistry();
    if (!registry.settled) {
        // Set before the work below, so a call coming back here during it goes straight to the
        // return instead of starting again.
        registry.settled = true;
        // Added kinds sit at the end of the vector until this moves them to their dispatch
        // position. Being stable, it leaves the program's row ahead of an added one with the same
        // position, so the check names the added kind: one added at position 6 is reported, not
        // the Exec Task row.
        std::stable_sort(registry.kinds.begin(), registry.kinds.end(),
                         [](const TaskKind& a, const TaskKind& b) {
                             return a.dispatchPosition < b.dispatchPosition;
                         });
        if (const std::string faults = CheckTaskKinds(registry.kinds); !faults.empty())
            FailLoudly(faults);
        // Comes after the check, which guarantees that each row with a command has a popup and an
        // item text.
        SetMenuAdditions(IDR_MAIN_MENU, TaskKindMenuItems());
    }
    return registry.kinds;
}

// The match is exact, including case. Gives null for an unknown type, which a caller must expect
// with types read from stored tasks. The comparison needs a non-null `kind.type`, which the check
// in TaskKinds has ensured by now.
const TaskKind* FindTaskKind(const std::string& type) {
    for (const TaskKind& kind : TaskKinds())
        if (type == kind.type) return &kind;
    return nullptr;
}

const TaskKind* FindTaskKindByMenu(int command) {
    // Without this, command 0 would match the first row that has no menu item, the Lotus123 one.
    if (command == 0) return nullptr;
    for (const TaskKind& kind : TaskKinds())
        if (kind.menuCommand == command) return &kind;
    return nullptr;
}

// An empty result is accepted only where "None" is the success text. For kTypeFtp, "No Error" is a
// success and an empty result is not; for kTypeAlarms both "None" and an empty result are. The
// text has to match in full, so "No Error" is no success for a kind that gives "No Error
// Detected".
bool IsKindSuccessResult(const std::string& type, const std::string& result) {
    const TaskKind* kind = FindTaskKind(type);
    const std::string expected = kind ? kind->successResult : kHelperStarted;
    return result == expected || (result.empty() && expected == kHelperStarted);
}

// Reads the registry directly because TaskKinds calls it while settling. The items come in the
// vector's order, with the place in the popup carried apart in menuOrder: under "&Internet" the
// rows come as FTP, email, download, with the orders 1, 3, 2.
std::vector<MenuAddition> TaskKindMenuItems() {
    std::vector<MenuAddition> items;
    for (const TaskKind& kind : TheRegistry().kinds)
        if (kind.menuCommand)
            items.push_back({kind.menuPopup, kind.menuText, kind.menuCommand, kind.menuOrder});
    return items;
}
