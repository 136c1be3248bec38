// Work away from the UI thread: timers go on during the wait, calls come back to the UI thread,
// and what the work throws reaches the caller.
#include <QTest>
#include <QTimer>
#include <stdexcept>
#include <thread>

#include "WorkerRun.h"

class WorkerRunTest : public QObject {
    Q_OBJECT

  private slots:
    void workRunsOnAWorkerWhileTimersGoOn() {
        const std::thread::id ui = std::this_thread::get_id();
        std::thread::id ranOn, calledOn;
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        RunAwayFromUiThread([&] {
            ranOn = std::this_thread::get_id();
            RunOnUiThread([&] { calledOn = std::this_thread::get_id(); });
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        QVERIFY(ranOn != ui);
        QCOMPARE(calledOn, ui);
        QVERIFY(ticks >= 2);
    }

    void aNestedRunAndAnExceptionComeBackToTheCaller() {
        bool innerRan = false;
        QTimer::singleShot(20, [&] { RunAwayFromUiThread([&] { innerRan = true; }); });
        RunAwayFromUiThread([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
        QTRY_VERIFY(innerRan);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 RunAwayFromUiThread([] { throw std::runtime_error("lost"); }));
    }
};

QTEST_MAIN(WorkerRunTest)
#include "ui_worker_run_test.moc"
