// The kind table's check: the program's own table is whole and in the stored dispatch order,
// and a table with a kind missing a part, or a kind given twice, is refused loudly at start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FtpDlg.h"
#include "ResourceIds.h"
#include "SchedulerEngine.h"
#include "TaskKinds.h"

namespace {

// A whole row of the given type and position (with an FTP dialog), made without the table
// itself, which would settle it.
TaskKind Row(const char* type, int position, int command = 0) {
    return {
        type,    "Row Task", position,   "&Internet", "Row",   command, 1,
        IDD_FTP, 0,          "No Error", false,       nullptr, nullptr, MakeTaskDialog<CFtpDlg>()};
}

}  // namespace

TEST(KindTable, TheProgramsTableIsWholeAndInTheStoredDispatchOrder) {
    std::vector<std::string> types;
    for (const TaskKind& kind : TaskKinds()) types.emplace_back(kind.type);
    EXPECT_EQ(types,
              (std::vector<std::string>{"FTP", "MSAccess", "MSExcel", "MSWord", "MSPowerPoint",
                                        "Executable", "Alarms", "Message", "Basic Archive",
                                        "Adv Archive", "Lotus123", "LotusWord", "Email", "WWW"}));
    EXPECT_EQ(CheckTaskKinds(TaskKinds()), "");
}

TEST(KindTable, ATableThatIsNotWholeSaysWhatIsWrong) {
    struct Case {
        const char* name;
        std::vector<TaskKind> kinds;
        std::string fault;
    };
    TaskKind noDialog = Row("Gopher", 50);
    noDialog.makeDialog = nullptr;
    TaskKind noTemplate = Row("Gopher", 50);
    noTemplate.dialogTemplate = 4242;
    TaskKind noTitle = Row("Gopher", 50);
    noTitle.defaultTitle = "";
    TaskKind noPopup = Row("Gopher", 50, 39999);
    noPopup.menuPopup = "&Games";
    const Case cases[] = {
        {"a type twice", {Row("FTP", 1), Row("FTP", 2)}, "the kind \"FTP\" is registered twice\n"},
        {"a dispatch position twice",
         {Row("FTP", 1), Row("WWW", 1)},
         "the kind \"WWW\" takes a dispatch position another kind has (1)\n"},
        {"a menu command twice",
         {Row("FTP", 1, ID_INTERNET_FTP), Row("WWW", 2, ID_INTERNET_FTP)},
         "the kind \"WWW\" takes a menu command another kind has (32773)\n"},
        {"no dialog", {noDialog}, "the kind \"Gopher\" has no dialog, so it cannot run\n"},
        {"no template",
         {noTemplate},
         "the kind \"Gopher\" names a dialog template that does not exist (4242)\n"},
        {"no default title", {noTitle}, "the kind \"Gopher\" has no default title\n"},
        {"a menu item in no popup",
         {noPopup},
         "the kind \"Gopher\" has its menu item in no popup of the main menu\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckTaskKinds(c.kinds), c.fault);
    }
}

TEST(KindTableDeathTest, AKindGivenTwiceEndsTheStart) {
    EXPECT_DEATH(
        {
            AddTaskKind(Row(kTypeFtp, 99));
            TaskKinds();
        },
        "the table of task kinds is not whole:\nthe kind \"FTP\" is registered twice");
}

TEST(KindTableDeathTest, AKindAddedAfterTheStartEndsTheProgram) {
    TaskKinds();
    EXPECT_DEATH(AddTaskKind(Row("Gopher", 99)), "\"Gopher\" is added after the program started");
}
