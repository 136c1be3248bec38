// Timer 1 of the window: armed for second 0 or 30 of the wall clock, again after each expiry from
// the clock as it is then (never drifting by the time a pass took), and stopped for good by
// stop(). The window's wake delay: 0 is no wait at all.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <cstdint>

#include "PassTimer.h"
#include "SchedulerDlg.h"

namespace {

std::int64_t RealMs() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

class PassTimerTest : public QObject {
    Q_OBJECT

  private slots:
    void armsForSecondZeroOrThirtyOfTheRealClock() {
        PassTimer timer;
        QVERIFY(!timer.isActive());
        QCOMPARE(timer.interval(), 30000);
        const std::int64_t before = RealMs();
        timer.start();
        QVERIFY(timer.isActive());
        QCOMPARE(timer.NextPassAt() % 30000, std::int64_t(0));
        QVERIFY(timer.NextPassAt() > before && timer.NextPassAt() <= before + 30000 + 1000);
        timer.stop();
        QVERIFY(!timer.isActive());
        QCOMPARE(timer.NextPassAt(), std::int64_t(0));
    }

    void firesAtTheSecondAndIsArmedAfreshAfterEachPass() {
        // A wall clock 200 ms before a second 30, so the test waits a moment, not half a minute.
        const std::int64_t real = RealMs();
        const std::int64_t offset = (real / 30000 + 1) * 30000 + 30000 - 200 - real;
        std::int64_t passTakes = 0;
        PassTimer timer;
        timer.SetWallClock([&] { return RealMs() + offset + passTakes; });
        std::vector<std::int64_t> firedAt;
        connect(&timer, &PassTimer::timeout, this, [&] {
            firedAt.push_back(RealMs() + offset);
            passTakes = 31000;  // this pass runs past the next second 0 (as the clock sees it)
        });
        timer.start();
        const std::int64_t first = timer.NextPassAt();
        QCOMPARE(first % 30000, std::int64_t(0));
        QVERIFY(first - (RealMs() + offset) <= 200);
        QTRY_COMPARE_WITH_TIMEOUT(firedAt.size(), std::size_t(1), 3000);
        QVERIFY(firedAt[0] >= first);
        // Armed from the clock after the pass: the second 30 after its end, not the one it
        // passed during it.
        QCOMPARE(timer.NextPassAt(), first + 60000);
        timer.stop();
    }

    void aStoppedTimerStaysQuiet() {
        const std::int64_t real = RealMs();
        const std::int64_t offset = (real / 30000 + 1) * 30000 - 100 - real;
        PassTimer timer;
        timer.SetWallClock([&] { return RealMs() + offset; });
        QSignalSpy fired(&timer, &PassTimer::timeout);
        timer.start();
        timer.stop();
        QTest::qWait(400);
        QCOMPARE(fired.count(), 0);
    }

    void aWakeDelayOfZeroIsNoWait() {
        CSchedulerDlg window;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 5; ++i) window.WaitWakeDelay(0);
        QVERIFY2(clock.elapsed() < 250, qPrintable(QString::number(clock.elapsed())));
        clock.restart();
        window.WaitWakeDelay(1);
        QVERIFY(clock.elapsed() >= 1000);
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_MAIN(PassTimerTest)
#include "pass_timer_test.moc"
