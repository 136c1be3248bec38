// The task list's "Last Result" column and the warnings about tasks that keep failing: what the
// activity log says of each task's runs, the rules that raise and clear a warning, and the
// window showing both (the column, the system messages, the tray icon's overlay).
#include <QSystemTrayIcon>
#include <QTest>
#include <filesystem>

#include "AppTestSupport.h"
#include "DialogDriver.h"
#include "FailureWarnings.h"
#include "LastResults.h"
#include "ResourceIds.h"
#include "RunLimits.h"
#include "SchedulerDlg.h"
#include "TaskAlerts.h"
#include "TaskListModel.h"
#include "TaskListText.h"

namespace fs = std::filesystem;

namespace {

// The same moment as kNow in the log's own notation: theLogGivesEachTaskItsLastResult reads this
// stamp back and expects exactly kNow. It ends in the " : " that parts stamp from text, so helpers
// can append to it directly.
const std::string kStamp = "Mon, 03/22/1999, 02:05 PM : ";

// Every cell is text, numbers and switches included. The defaults describe a task repeating every
// hour, with exceptions and end date off; a test that needs something else overwrites the cell
// afterwards.
TaskRow Task(const std::string& type, const std::string& title,
             const std::string& status = kStatusOnSchedule, const std::string& every = "1",
             const std::string& unit = "Hour") {
    TaskRow row;
    row[TaskTitle] = title;
    row[TaskType] = type;
    row[TaskStatus] = status;
    row[NextRun] = "Mon Mar 22 15:00:00 1999";
    row[PreviousRun] = kNotSet;
    row[StartTime] = "Mon Mar 22 09:00:00 1999";
    row[EndTime] = "Mon Mar 22 09:00:00 1999";
    row[RepeatEvery] = every;
    row[RepeatUnit] = unit;
    row[RunMode] = "0";
    row[ExceptOn] = "0";
    row[EndOn] = "0";
    row[ExceptCodes] = "";
    row[ExceptText] = "No Exceptions";
    return row;
}

// The title goes between the quotes as it is, with nothing escaped, so a title holding a quote or
// the separator gives a line with more than one possible cut. The cases below depend on that.
std::string Ran(const std::string& type, const std::string& title, const std::string& result,
                const std::string& stamp = kStamp) {
    return stamp + "Ran " + type + " Task '" + title + "' : Error Message: " + result;
}

// The line a helper adds after the "Ran" line of its run. It has no "Ran" in front and no "Error
// Message", so a reader has to match it to the task by type and title.
std::string Failed(const std::string& type, const std::string& title, const std::string& why) {
    return kStamp + type + " Task '" + title + "' failed: " + why;
}

// "Mon, 03/22/1999, HH:00 PM : " for an hour of that afternoon (1..11).
std::string StampAt(int pmHour) {
    // The finished stamp has 28 characters plus the terminator, so 40 bytes hold it. The half of
    // the day is fixed to PM, so an hour of 11 means 23:00 and a morning stamp has to be written
    // out in full.
    char text[40];
    std::snprintf(text, sizeof text, "Mon, 03/22/1999, %02d:00 PM : ", pmHour);
    return text;
}

// Keys start at 1 while the vector starts at 0, so rows[0] becomes table[1]. The count the tests
// hand to Take and Update beside the table is the number of rows, which is then also the highest
// key.
TaskTable TableOf(const std::vector<TaskRow>& rows) {
    TaskTable table;
    for (std::size_t i = 0; i < rows.size(); ++i) table[static_cast<int>(i) + 1] = rows[i];
    return table;
}

}  // namespace

// The tests change state that belongs to the whole process: environment variables, the current
// directory and the tray check. They therefore have to run one after another, with init and
// cleanup around each.
class LastResultTest : public QObject {
    Q_OBJECT

    std::string m_base, m_oldDir;

  private slots:
    void init() {
        m_base = MakeTempDir("vantrell-results");
        // An empty base would turn the next paths into "/Programs" and "/config", outside the
        // temporary directory, so the set-up stops here.
        QVERIFY(!m_base.empty());
        fs::create_directories(m_base + "/Programs");
        setenv("XDG_CONFIG_HOME", (m_base + "/config").c_str(), 1);
        setenv("VANTRELL_KEY_FILE", (m_base + "/store.key").c_str(), 1);
        // Kept before the change below, because cleanup needs a directory to return to that
        // outlives m_base.
        m_oldDir = fs::current_path().string();
        fs::current_path(m_base + "/Programs");
    }
    void cleanup() {
        // An empty function takes back the one the window test installs, so it does not reach a
        // later test.
        CSchedulerDlg::SetTrayAvailability({});
        // The process has to leave m_base before it is removed. Otherwise it would stand in a
        // deleted directory, and the next init could not ask for its current path.
        fs::current_path(m_oldDir);
        fs::remove_all(m_base);
    }

    // ---- what the log says of a task ----

    void theLogGivesEachTaskItsLastResult() {
        // Holds both the closing quote and the separator. A reader that cuts at the first "' :
        // Error Message: " would take "Bob's " for the title and put the rest of the title into
        // the result.
        const std::string quoted = "Bob's ' : Error Message: x";
        struct Case {
            const char* name;
            TaskRow task;
            std::vector<std::string> log;
            std::string text;  // "" with ran false: nothing known
            TaskRunRecord::State state;
            // Failures since the last success. A run given up at shutdown neither adds to the
            // count nor resets it, so one failure followed by such a run still expects 1.
            int inARow;
        };
        using S = TaskRunRecord::State;
        const std::string boom = "Error = /srv/x: Connection refused";
        // Cut after "not" this is 39 characters, 42 with the three dots; with "taken," it would be
        // 49. The case below appends a line break as well, which must not show up in the short
        // text.
        const std::string longWhy =
            "Server replied 550 Requested action not taken, file unavailable (no such file)";
        // Logs are listed oldest first. In the helper case four lines make two runs: "None" alone
        // reads as a success, and the failure line after it turns that same run into a failed one,
        // hence 2 in a row.
        const std::vector<Case> cases = {
            {"ftp ok",
             Task(kTypeFtp, "Upload"),
             {Ran(kTypeFtp, "Upload", "No Error")},
             "ok",
             S::Ok,
             0},
            {"ftp failed",
             Task(kTypeFtp, "Upload"),
             {Ran(kTypeFtp, "Upload", boom)},
             boom,
             S::Failed,
             1},
            {"the newest line counts",
             Task(kTypeBasicArchive, "Copy"),
             {Ran(kTypeBasicArchive, "Copy", "File Manipulation did not work"),
              Ran(kTypeBasicArchive, "Copy", "File Manipulation did not work"),
              Ran(kTypeBasicArchive, "Copy", "No Error Detected")},
             "ok",
             S::Ok,
             0},
            {"failures in a row",
             Task(kTypeBasicArchive, "Copy"),
             {Ran(kTypeBasicArchive, "Copy", "No Error Detected"),
              Ran(kTypeBasicArchive, "Copy", "File Manipulation did not work"),
              Ran(kTypeBasicArchive, "Copy", "File Manipulation did not work")},
             "File Manipulation did not work",
             S::Failed,
             2},
            {"a helper run that went well",
             Task(kTypeWww, "Page"),
             {Ran(kTypeWww, "Page", "None")},
             "ok",
             S::Ok,
             0},
            {"a helper's failure turns its run into one",
             Task(kTypeWww, "Page"),
             {Ran(kTypeWww, "Page", "None"), Failed(kTypeWww, "Page", "HTTP 404 Not Found"),
              Ran(kTypeWww, "Page", "None"), Failed(kTypeWww, "Page", "HTTP 404 Not Found")},
             "HTTP 404 Not Found",
             S::Failed,
             2},
            {"a title with quotes and the separator",
             Task(kTypeFtp, quoted),
             {Ran(kTypeFtp, quoted, "No Error"), Ran(kTypeFtp, quoted, boom)},
             boom,
             S::Failed,
             1},
            {"another task whose title starts the same",
             Task(kTypeFtp, "Back"),
             {Ran(kTypeFtp, "Back", "No Error"), Ran(kTypeFtp, "Backup", boom),
              Ran(kTypeWww, "Back", "Error"), Failed(kTypeFtp, "Back up", "no")},
             "ok",
             S::Ok,
             0},
            {"given up at shutdown: neither",
             Task(kTypeFtp, "Upload"),
             {Ran(kTypeFtp, "Upload", boom),
              Ran(kTypeFtp, "Upload", platform::kCancelledAtShutdown)},
             platform::kCancelledAtShutdown,
             S::Other,
             1},
            {"a long reason is cut at a blank",
             Task(kTypeFtp, "Upload"),
             {Ran(kTypeFtp, "Upload", longWhy + "\n")},
             "Server replied 550 Requested action not...",
             S::Failed,
             1},
            {"never ran",
             Task(kTypeFtp, "Upload"),
             {kStamp + " Vantrell Started"},
             "",
             S::Other,
             0},
        };
        for (const Case& c : cases) {
            // A fresh object for every case, so that no count or state is carried over from the
            // log before.
            LastResults results;
            results.Take(ActivityLogLines(c.log), TableOf({c.task}), 1);
            const TaskRunRecord* record = results.Find(c.task[TaskType], c.task[TaskTitle]);
            if (c.text.empty()) {
                // A task without a line of its own has no record at all, rather than one with an
                // empty text. The loop moves on here because the checks below dereference the
                // record.
                QVERIFY2(!record, c.name);
                continue;
            }
            QVERIFY2(record, c.name);
            QCOMPARE(LastResults::ShortText(*record), c.text);
            QVERIFY2(record->state == c.state, c.name);
            QVERIFY2(record->failuresInARow == c.inARow, c.name);
        }
        // 02:05 PM is 14:05, and text after the stamp does not matter. An hour of 14 together with
        // PM is no valid twelve-hour time and gives no value instead of a guess.
        QCOMPARE(LastResults::StampTime(kStamp + "x"), std::optional<std::time_t>(kNow));
        QCOMPARE(LastResults::StampTime("Mon, 03/22/1999, 14:05 PM : x"),
                 std::optional<std::time_t>());
    }

    // ---- when a warning is raised ----

    void theRulesRaiseAWarningOnlyForATaskThatKeepsFailing() {
        // kNow is 14:05; the task runs every hour on the hour.
        auto hourly = [](const std::string& status = kStatusOnSchedule) {
            return Task(kTypeFtp, "Upload", status);
        };
        // The repeat count stays "1" from Task, so changing the unit alone makes this a daily
        // task.
        TaskRow weekdays = hourly();
        weekdays[RepeatUnit] = "Day";
        weekdays[ExceptOn] = "1";
        weekdays[ExceptCodes] = "2";  // weekends skipped
        TaskRow single = hourly();
        single[RunMode] = "1";
        struct Case {
            const char* name;
            TaskRow task;
            std::vector<std::string> log;
            std::time_t now;
            WarningThresholds thresholds;
            bool stopped;
            WarningReason reason;
        };
        // The default thresholds. With them three failed runs raise a warning and two do not, and
        // so do three periods without a success.
        const WarningThresholds usual;
        const std::string bad = "Error = : refused";
        // These stamps lie in the evening, later than kNow, so no period has passed since the
        // success at the front. The count of failures alone decides these cases.
        const std::vector<std::string> threeFailures = {
            Ran(kTypeFtp, "Upload", "No Error", StampAt(10)),
            Ran(kTypeFtp, "Upload", bad, StampAt(11)), Ran(kTypeFtp, "Upload", bad, StampAt(11)),
            Ran(kTypeFtp, "Upload", bad, StampAt(11))};
        // 11:00 went well; 12:00, 13:00 and 14:00 did not.
        const std::vector<std::string> lastOkAtEleven = {
            Ran(kTypeFtp, "Upload", "No Error", "Mon, 03/22/1999, 11:00 AM : ")};
        // The third due time itself. With the last success at 11:00, the runs of 12:00 and 13:00
        // are missed, but the one of 14:00 may just have started; one minute later it counts as
        // missed too and the warning is raised.
        const std::time_t at = kNow - 5 * 60;  // 14:00
        using R = WarningReason;
        // A threshold of 0 turns its rule off, so {4, 0} tests the failure count by itself. In the
        // weekend case Saturday, Sunday and Monday would make three due runs; with the two skipped
        // days only Monday's is left, too few for a warning.
        const std::vector<Case> cases = {
            {"three failures", hourly(), threeFailures, kNow, usual, false, R::FailedRuns},
            {"two failures",
             hourly(),
             {threeFailures.begin(), threeFailures.end() - 1},
             kNow,
             usual,
             false,
             R::None},
            {"failures, rule off", hourly(), threeFailures, kNow, {0, 0}, false, R::None},
            {"failures, a higher threshold", hourly(), threeFailures, kNow, {4, 0}, false, R::None},
            {"no success for three periods", hourly(), lastOkAtEleven, at + 60, usual, false,
             R::NoSuccessInPeriods},
            {"the third period's run may be under way", hourly(), lastOkAtEleven, at, usual, false,
             R::None},
            {"suspended", hourly(kStatusSuspended), lastOkAtEleven, kNow, usual, false, R::None},
            {"scheduling stopped", hourly(), lastOkAtEleven, kNow, usual, true, R::None},
            {"a single run", single, lastOkAtEleven, kNow, usual, false, R::None},
            // Friday 09:00 went well; Saturday and Sunday are skipped, Monday is due today.
            {"a weekend its exceptions skip",
             weekdays,
             {Ran(kTypeFtp, "Upload", "No Error", "Fri, 03/19/1999, 09:00 AM : ")},
             kNow,
             usual,
             false,
             R::None},
            {"never ran", hourly(), {}, kNow, usual, false, R::None},
        };
        for (const Case& c : cases) {
            LastResults results;
            results.Take(ActivityLogLines(c.log), TableOf({c.task}), 1);
            // With an empty log Find returns null, and WarningFor has to take that as no reason to
            // warn.
            const WarningReason reason = WarningFor(c.task, results.Find(kTypeFtp, "Upload"), c.now,
                                                    c.thresholds, c.stopped);
            QVERIFY2(reason == c.reason, c.name);
        }
    }

    void theThresholdsAreSettings() {
        // Lies under the XDG_CONFIG_HOME that init sets, so the user's own settings are neither
        // read nor overwritten.
        const std::string conf = m_base + "/config/vantrell/vantrell.conf";
        fs::create_directories(m_base + "/config/vantrell");
        struct Case {
            const char* text;
            int failedRuns, periods;
        };
        // Zero is a value of its own and is kept, since it switches a rule off. Text that is no
        // number and negative numbers fall back to the default of 3.
        const Case cases[] = {
            {"", 3, 3},
            {"[alerts]\nfailedRunsInARow=5\nperiodsWithoutSuccess=0\n", 5, 0},
            {"[alerts]\nfailedRunsInARow=many\nperiodsWithoutSuccess=-2\n", 3, 3},
        };
        for (const Case& c : cases) {
            WriteFile(conf, c.text);
            // Read again after every rewrite of the file, so a value remembered from the first
            // call would fail the second case.
            const WarningThresholds thresholds = WarningThresholdsFromSettings();
            QCOMPARE(thresholds.failedRuns, c.failedRuns);
            QCOMPARE(thresholds.periods, c.periods);
        }
    }

    void aWarningIsRaisedOnceAndClearedByASuccess() {
        const TaskTable table = TableOf({Task(kTypeWww, "Page"), Task(kTypeFtp, "Other")});
        ActivityLogLines log;
        LastResults results;
        FailureWarnings warnings;
        // The log grows from step to step and is handed over whole each time, while results and
        // warnings keep their state. Update returns just what changed in this step, which is why
        // an unchanged warning gives an empty list.
        auto step = [&](const std::vector<std::string>& lines) {
            for (const std::string& line : lines) log.push_back(line);
            results.Take(log, table, 2);
            // The period threshold is 0, so elapsed time plays no part here and the third failed
            // run is what raises the warning.
            return warnings.Update(table, 2, results, kNow, WarningThresholds{3, 0}, false);
        };
        const std::string none = Ran(kTypeWww, "Page", "None");
        const std::string fail = Failed(kTypeWww, "Page", "HTTP 404 Not Found");
        QVERIFY(step({none, fail, none, fail}).empty());
        std::vector<WarningChange> changes = step({none, fail});
        QCOMPARE(changes.size(), std::size_t(1));
        QVERIFY(changes[0].raised);
        QCOMPARE(changes[0].text,
                 std::string("Task 'Page' failed its last 3 runs: HTTP 404 Not Found"));
        QVERIFY(warnings.Any());
        // No second warning for the fourth failure; a helper run under way keeps it.
        QVERIFY(step({none, fail}).empty());
        // A lone "None" line reads like a success, but the helper may still report a failure. The
        // warning must not be cleared and raised again in between.
        QVERIFY(step({none}).empty());
        QVERIFY(warnings.Any());
        // The helper says it went well: recovered, once.
        results.HelperSucceeded(kTypeWww, "Page");
        // No new line is logged; the change comes from the helper's success alone.
        changes = step({});
        QCOMPARE(changes.size(), std::size_t(1));
        QVERIFY(!changes[0].raised);
        QCOMPARE(changes[0].text, std::string("Task 'Page' recovered: its last run went well"));
        QVERIFY(!warnings.Any());
        QVERIFY(step({}).empty());
    }

    // ---- the window ----

    void theWindowShowsResultsAndWarnsOfATaskThatKeepsFailing() {
        // Set before the window is made, so the tray part runs the same on a desktop that has no
        // tray.
        CSchedulerDlg::SetTrayAvailability([] { return true; });
        setenv("TZ", "UTC", 1);
        // The store's log has the upload's last run; the column shows it from the start.
        {
            // The inner block ends this engine before the window loads the file it wrote.
            SchedulerEngine engine;
            engine.m_strFormatTag = kFormatTag;
            engine.m_strSuspendAll = "No";
            engine.m_strWakeDelay = "0";
            engine.SetTaskCount(0);
            // Repeats every minute and is first due at 14:06, one minute after kNow, so each step
            // of 60 seconds below makes it due once. The quotes in the title also have to survive
            // saving and loading.
            TaskRow copy =
                Task(kTypeBasicArchive, "Copy \"notes\"", kStatusOnSchedule, "1", "Minute");
            copy[NextRun] = "Mon Mar 22 14:06:00 1999";
            engine.AppendTaskRow(copy);
            TaskRow expired = Task(kTypeFtp, "Old upload", kStatusExpired);
            engine.AppendTaskRow(expired);
            engine.m_logLines = {Ran(kTypeFtp, "Old upload", "No Error"),
                                 Ran(kTypeBasicArchive, "Copy \"notes\"", "No Error Detected")};
            QVERIFY(engine.SaveStoreFile(m_base + "/Programs/Archive.txt").ok);
        }
        // The runner and the clock below capture these two by reference, so assigning to them
        // later changes the outcome of the next run and the time the window sees.
        std::string result = "File Manipulation did not work";
        std::time_t now = kNow;
        CSchedulerDlg window;
        window.ReplaceRunner(kTypeBasicArchive,
                             [&](const TaskRow&, const std::string&) { return result; });
        window.SetClock([&] { return now; });
        // Has to be set up before DoModal, which does not return until the window closes; the
        // steps run while it is open.
        auto ran = WhenModal(IDD_VANTRELL_DIALOG, [&](CDialog&) {
            CSchedulerDlg& w = window;
            TaskListModel* list = w.TaskList();
            QTRY_COMPARE(list->data(list->index(0, kLastResultColumn), Qt::DisplayRole).toString(),
                         QString("ok"));
            QCOMPARE(list->headerData(kLastResultColumn, Qt::Horizontal, Qt::DisplayRole),
                     QVariant("Last Result"));
            QCOMPARE(list->data(list->index(1, kLastResultColumn), Qt::DisplayRole).toString(),
                     QString("ok"));
            // The expired task is greyed in the palette's disabled text colour.
            QCOMPARE(list->data(list->index(1, 0), Qt::ForegroundRole).value<QColor>(),
                     QApplication::palette().color(QPalette::Disabled, QPalette::Text));
            w.SendCommand(ID_OPTIONS_RUN_HIDDEN);
            // Taken while no warning stands, as the picture both later comparisons are made
            // against.
            const QImage plain = w.TrayIcon()->icon().pixmap(32).toImage();

            // Runs at 14:06, 14:07 and 14:08. Waiting zero milliseconds lets pending events be
            // handled, so that one run's outcome can arrive before the next tick.
            for (int run = 1; run <= 3; ++run) {
                now += 60;
                w.OnTimer();
                QTest::qWait(0);
            }
            QCOMPARE(list->LastResultText(0), std::string("File Manipulation did not work"));
            QVERIFY(list->LastRunFailed(0));
            QVERIFY(!list->data(list->index(0, kLastResultColumn), Qt::DecorationRole)
                         .value<QIcon>()
                         .isNull());
            QVERIFY(list->data(list->index(0, 2), Qt::BackgroundRole).isValid());
            // The tooltip carries the reason in the wording of the log, where the cell has its
            // short text.
            QVERIFY(list->data(list->index(0, kLastResultColumn), Qt::ToolTipRole)
                        .toString()
                        .endsWith("Error Message: File Manipulation did not work"));
            QTRY_VERIFY(w.m_strSystemMessages.find(
                            "Task 'Copy \"notes\"' failed its last 3 runs: File Manipulation did "
                            "not work") != std::string::npos);
            QVERIFY(w.TrayIcon()->icon().pixmap(32).toImage() != plain);
            // The column is not exported: the task list's lines keep their seven cells.
            QCOMPARE(TaskListExportLine(list->Line(0)).find("File Manipulation"),
                     std::string::npos);

            // One good run at 14:09 is enough to take back the message, the row's background and
            // the overlay; the icon has to match the first picture pixel for pixel.
            result = "No Error Detected";
            now += 60;
            w.OnTimer();
            QTRY_VERIFY(w.m_strSystemMessages.find(
                            "Task 'Copy \"notes\"' recovered: its last run went well") !=
                        std::string::npos);
            QCOMPARE(list->LastResultText(0), std::string("ok"));
            QVERIFY(!list->data(list->index(0, 2), Qt::BackgroundRole).isValid());
            QVERIFY(w.TrayIcon()->icon().pixmap(32).toImage() == plain);
            w.OnTrayIcon(123, 0x201);
            // Ends the modal loop; without it DoModal below would not return.
            w.SendCommand(ID_OPTIONS_EXIT);
        });
        window.DoModal();
        window.OnDestroy();
        QVERIFY(*ran);
    }
};

// Supplies main with a QApplication, which the widgets, icons and palette need. The moc output is
// included after the class because a Q_OBJECT class in a source file has no header to generate it
// from.
QTEST_MAIN(LastResultTest)
#include "last_result_test.moc"
