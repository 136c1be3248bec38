// The texts built from the task table: the list's cells, the log's lines, the export's padding, and
// the sort by next run.
#include <gtest/gtest.h>

#include "ScheduleTestSupport.h"
#include "TaskListText.h"

namespace {

TEST(TaskListText, DateTimeCells) {
    ScopedTimeZone zone("Europe/Berlin");
    EXPECT_EQ(ListDateTimeText("Mon Mar 22 14:05:00 1999"), "Mon, 03/22/99, 02:05 PM");
    EXPECT_EQ(ListDateTimeText("Tue Mar 23 00:05:00 1999"), "Tue, 03/23/99, 12:05 AM");
    EXPECT_EQ(ListDateTimeText("Tue Mar 23 12:00:00 2000"), "Thu, 03/23/00, 12:00 PM");
    EXPECT_EQ(ListDateTimeText("NotSet"), "");
    EXPECT_EQ(LogStampText(At("Mon Mar 22 14:05:00 1999") + 42), "Mon, 03/22/1999, 02:05 PM : ");
}

TEST(TaskListText, CellsOfANewTaskAndAfterARun) {
    ScopedTimeZone zone("Europe/Berlin");
    Schedule s;
    s.nextRun = "Mon Mar 22 14:05:00 1999";
    s.every = "1";
    s.unit = "Day";
    s.runMode = "1";  // the repeat values are shown whatever the run mode
    TaskRow row = RowOf(s);
    TaskListCells cells = TaskListCellsOf(row);
    EXPECT_EQ(cells[0], "Nightly upload");
    EXPECT_EQ(cells[1], "FTP");
    EXPECT_EQ(cells[2], "On Schedule");
    EXPECT_EQ(cells[3], "Mon, 03/22/99, 02:05 PM");
    EXPECT_EQ(cells[4], "No Previous Run");
    EXPECT_EQ(cells[5], "Every 1 Days");
    EXPECT_EQ(cells[6], "No Exceptions");
    row[PreviousRun] = "Sun Mar 21 14:05:00 1999";
    EXPECT_EQ(TaskListCellsOf(row)[4], "Sun, 03/21/99, 02:05 PM");
}

TEST(TaskListText, ExportPadsEveryColumnByTheDifferenceToItsWidth) {
    TaskListCells fits = {"Title",           "FTP",           "On Schedule",  "",
                          "No Previous Run", "Every 1 Hours", "No Exceptions"};
    const std::string line = TaskListExportLine(fits);
    EXPECT_EQ(line.size(), 240u);
    EXPECT_EQ(line.substr(0, 21), "Title" + std::string(15, ' ') + "F");
    EXPECT_EQ(line.substr(60, 30), std::string(30, ' '));  // empty next run: 30 blanks
    EXPECT_EQ(line.back(), ' ');

    TaskListCells wide = fits;
    wide[0] = std::string(25, 'T');  // 5 over its width: followed by 5 blanks
    const std::string shifted = TaskListExportLine(wide);
    EXPECT_EQ(shifted.size(), 250u);
    EXPECT_EQ(shifted.substr(25, 6), "     F");

    TaskListCells accented = fits;
    accented[0] = "Caf\xC3\xA9";  // four characters, five bytes
    EXPECT_EQ(TaskListExportLine(accented).size(), 241u);

    // A cell of a store in a single-byte code page: a byte that is not part of a UTF-8
    // sequence is one character, as the list shows it. Each title here holds as many
    // characters as bytes, so the line is 240 bytes long.
    for (const char* title : {"Price \xA3 5", "Caf\xE9", "\xE2\x82", "\xC0\xAF", "\xBD \xB0"}) {
        TaskListCells eightBit = fits;
        eightBit[0] = title;
        EXPECT_EQ(TaskListExportLine(eightBit).size(), 240u) << title;
    }

    TaskTable table;
    EXPECT_EQ(TaskListExportText(table, 0), "");
}

TEST(ActivityLog, LinesForEachEvent) {
    ScopedTimeZone zone("America/New_York");
    SchedulerEngine engine;
    RecordingHost host;
    engine.SetHost(&host);
    engine.SetClock([] { return At("Mon Mar 22 14:05:00 1999") + 30; });
    Schedule s;
    s.nextRun = "Mon Mar 22 14:05:00 1999";
    engine.AppendTaskRow(RowOf(s));

    engine.m_strLogEvent = "Ran Task";
    engine.m_strLastResult = "";
    engine.AddLogLine();
    EXPECT_EQ(engine.m_strLogLine,
              "Mon, 03/22/1999, 02:05 PM : Ran FTP Task 'Nightly upload' : Error Message: None");
    engine.m_strLastResult = "No Error";
    engine.AddLogLine();
    EXPECT_EQ(
        engine.m_logLines.back(),
        "Mon, 03/22/1999, 02:05 PM : Ran FTP Task 'Nightly upload' : Error Message: No Error");
    engine.m_strLogEvent = "Startup";
    engine.AddLogLine();
    EXPECT_EQ(engine.m_logLines.back(), "Mon, 03/22/1999, 02:05 PM :  Vantrell Started");
    engine.m_strLogEvent = "Shutdown";
    engine.AddLogLine();
    EXPECT_EQ(engine.m_logLines.back(), "Mon, 03/22/1999, 02:05 PM :  Vantrell Shut Down");
    EXPECT_EQ(engine.m_logLines.size(), 4u);
    EXPECT_EQ(host.calls, std::vector<std::string>(4, "log"));

    engine.ClearLog();
    ASSERT_EQ(engine.m_logLines.size(), 1u);
    EXPECT_EQ(engine.m_logLines[0], "Mon, 03/22/1999, 02:05 PM :  Cleared Log");
}

TEST(SortTaskTable, StableByNextRunAndRenumbered) {
    ScopedTimeZone zone("America/New_York");
    SchedulerEngine engine;
    for (const char* next : {"Mon Mar 22 10:00:00 1999", "Mon Mar 22 09:00:00 1999",
                             "Mon Mar 22 09:00:00 1999", "NotSet"}) {
        Schedule s;
        s.nextRun = next;
        s.title = std::string("was ") + std::to_string(engine.m_nTaskCount + 1);
        engine.AppendTaskRow(RowOf(s));
    }
    engine.SortTaskTable();
    const char* titles[] = {"was 4", "was 2", "was 3", "was 1"};
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(engine.m_taskTable[r][TaskTitle], titles[r - 1]);
        EXPECT_EQ(engine.m_taskTable[r][TaskNumber], std::to_string(r));
    }
    // "Wed Feb 31" is 3 March: it sorts by that, not by its text.
    SchedulerEngine months;
    for (const char* next : {"Wed Mar 02 09:00:00 1999", "Wed Feb 31 09:00:00 1999"}) {
        Schedule s;
        s.nextRun = next;
        months.AppendTaskRow(RowOf(s));
    }
    months.SortTaskTable();
    EXPECT_EQ(months.m_taskTable[1][NextRun], "Wed Mar 02 09:00:00 1999");
}

}  // namespace
