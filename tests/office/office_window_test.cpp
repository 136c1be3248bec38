// Office tasks run by the main window's scheduler: a stored Excel task whose DDE step takes a
// while starts no second pass meanwhile and is logged once; stored Lotus tasks are run, their
// waits started on the window's thread.
#include <unistd.h>

#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "DdeMacro.h"
#include "DialogDriver.h"
#include "Menu.h"
#include "ResourceIds.h"
#include "SchedulerDlg.h"
#include "TestPeers.h"
#include "TestTaskRow.h"

namespace fs = std::filesystem;

namespace {

// 22 March 1999, 14:05 UTC: the test runs with TZ=UTC.
constexpr std::time_t kNow = 922111500;

TaskRow Task(const std::string& title, const std::string& type, const std::string& nextRun) {
    return TestTaskRow({.title = title, .type = type, .nextRun = nextRun, .noData = true});
}

// A stored macro task of a DDE kind, whose program starts and ends at once.
TaskRow MacroTask(const std::string& title, const std::string& type, const std::string& nextRun,
                  const std::string& args, const std::string& docColumn, const std::string& macro) {
    TaskRow row = Task(title, type, nextRun);
    row[Param1] = "true";
    row[Param2] = args;
    row[Param3] = "1";
    row[Param4] = docColumn;
    row[Param5] = macro;
    return row;
}

class FakeTimer : public MacroWaitTimer {
  public:
    void Start(int, std::function<void()> fired) override {
        ++starts;
        m_fired = std::move(fired);
        if (onStart) onStart();
    }
    std::function<void()> onStart;
    void Stop() override {}
    void Fire() { m_fired(); }
    int starts = 0;

  private:
    std::function<void()> m_fired;
};

long Count(const std::vector<std::string>& lines, const std::string& part) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace

class OfficeWindowTest : public QObject {
    Q_OBJECT

    std::string m_base, m_oldDir;

    void WriteStore(const std::vector<TaskRow>& tasks) {
        SchedulerEngine engine;
        engine.m_strFormatTag = kFormatTag;
        engine.m_strSuspendAll = "No";
        engine.m_strWakeDelay = "0";
        engine.SetTaskCount(0);
        for (const TaskRow& row : tasks) engine.AppendTaskRow(row);
        QVERIFY(engine.SaveStoreFile(m_base + "/Programs/Archive.txt").ok);
    }

  private slots:
    void init() {
        char pattern[] = "/tmp/vantrell-office-XXXXXX";
        m_base = mkdtemp(pattern);
        fs::create_directories(m_base + "/Programs");
        setenv("VANTRELL_KEY_FILE", (m_base + "/store.key").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", m_base.c_str(), 1);
        m_oldDir = fs::current_path().string();
        fs::current_path(m_base + "/Programs");
    }
    void cleanup() {
        WaitForBackgroundSends();
        fs::current_path(m_oldDir);
        fs::remove_all(m_base);
    }

    void aSlowDdeStepStartsNoSecondPass() {
        const char* due = "Mon Mar 22 14:06:00 1999";
        // The Lotus task is due in the same minute, after it in the table: it runs once the
        // Excel run is over.
        WriteStore(
            {MacroTask("Book", kTypeExcel, due, "\"/data/book.xls\"", "/data/book.xls", "Update"),
             MacroTask("Sheets", kTypeLotus123, due, "\"/s/budget.123\"", "budget.123", "Recalc")});

        // The peer takes its time before it acknowledges; meanwhile the timer ticks again.
        RecordingPeer peer("EXCEL", "book.xls", true, std::chrono::milliseconds(1500));
        QVERIFY2(peer.ok, peer.error.c_str());

        auto lotusTimer = std::make_unique<FakeTimer>();
        FakeTimer* lotusWait = lotusTimer.get();
        std::vector<std::size_t> sentWhenLotusStarted;
        lotusWait->onStart = [&] { sentWhenLotusStarted.push_back(peer.Commands().size()); };
        Lotus123MacroWait().SetTimer(std::move(lotusTimer));

        CSchedulerDlg window;
        window.SetClock([] { return kNow; });
        bool tickedDuringTheStep = false;
        auto ran = WhenModal(IDD_VANTRELL_DIALOG, [&](CDialog&) {
            window.m_strWakeDelay = "0";
            window.SetClock([] { return kNow + 60; });
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, &window, [&] {
                if (!window.PassInProgress()) return;
                window.OnTimer();  // a tick of timer 1 while the macro is on its way
                tickedDuringTheStep = true;
            });
            tick.start(300);
            window.OnTimer();
            tick.stop();
            window.SendCommand(ID_OPTIONS_EXIT);
        });
        window.DoModal();
        window.OnDestroy();
        QVERIFY(*ran);
        QVERIFY(tickedDuringTheStep);
        QCOMPARE(peer.Commands(), std::vector<std::string>{"[RUN(\"Update\")]"});
        // A pass started by the tick would have run the Lotus task before the Excel macro
        // was acknowledged.
        QCOMPARE(sentWhenLotusStarted, std::vector<std::size_t>{1});
        QCOMPARE(
            Count(window.m_logLines, "Ran MSExcel Task 'Book' : Error Message: No Error Detected"),
            1L);
        QCOMPARE(Count(window.m_logLines, "Ran Lotus123 Task 'Sheets'"), 1L);
        QCOMPARE(window.m_taskTable.cell(1, NextRun), std::string("Tue Mar 23 14:06:00 1999"));
    }

    void storedLotusTasksRunAndStartTheirWaits() {
        const char* due = "Mon Mar 22 14:05:00 1999";
        WriteStore(
            {MacroTask("Sheets", kTypeLotus123, due, "\"/s/budget.123\"", "budget.123", "Recalc"),
             MacroTask("Letter", kTypeLotusWord, due, "\"/d/letter.lwp\"", "letter.lwp", "Fmt")});
        auto lotusTimer = std::make_unique<FakeTimer>();
        FakeTimer* lotusWait = lotusTimer.get();
        Lotus123MacroWait().SetTimer(std::move(lotusTimer));
        auto wordProTimer = std::make_unique<FakeTimer>();
        FakeTimer* wordProWait = wordProTimer.get();
        WordProMacroWait().SetTimer(std::move(wordProTimer));

        CSchedulerDlg window;
        window.SetClock([] { return kNow; });
        auto ran = WhenModal(IDD_VANTRELL_DIALOG, [&](CDialog&) {
            // The start-up pass ran both; their waits start on this thread.
            QTRY_VERIFY(Lotus123MacroWait().Pending() && WordProMacroWait().Pending());
            // The four Microsoft kinds are on the menu; the Lotus kinds have no command.
            for (int id : {ID_MICROSOFT_ACCESS, ID_MICROSOFT_EXCEL, ID_MICROSOFT_WORD,
                           ID_MICROSOFT_POWERPOINT})
                QVERIFY(FindMenuAction(*window.GetMenu(), id)->isEnabled());
            QCOMPARE(FindTaskKind(kTypeLotus123)->menuCommand, 0);
            QCOMPARE(FindTaskKind(kTypeLotusWord)->menuCommand, 0);
            window.SendCommand(ID_OPTIONS_EXIT);
        });
        window.DoModal();
        window.OnDestroy();
        QVERIFY(*ran);
        QCOMPARE(lotusWait->starts, 1);
        QCOMPARE(wordProWait->starts, 1);
        QCOMPARE(Lotus123MacroWait().PendingMacro().command, std::string("[RUN(\"{Recalc}\")]"));
        QCOMPARE(WordProMacroWait().PendingMacro().topic, std::string("letter.lwp"));
        QCOMPARE(Count(window.m_logLines,
                       "Ran Lotus123 Task 'Sheets' : Error Message: No Error Detected"),
                 1L);
        QCOMPARE(Count(window.m_logLines,
                       "Ran LotusWord Task 'Letter' : Error Message: No Error Detected"),
                 1L);
    }
};

QTEST_MAIN(OfficeWindowTest)
#include "office_window_test.moc"
