// Running work on a worker thread while the window keeps painting, and posting calls back to the
// window's thread.
#include "WorkerRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>

namespace {

// One input-excluding wait. Wake() may be called from any thread: the loop then looks at its
// condition at once instead of at the next tick.
class InputExcludingWait {
  public:
    explicit InputExcludingWait(int tickMs) { Init(tickMs); }
    // Takes user input once afterMs have passed, calling takingInput first.
    InputExcludingWait(int tickMs, int afterMs, std::function<void()> takingInput)
        : m_takeInputAfterMs(afterMs), m_takingInput(std::move(takingInput)) {
        Init(tickMs);
    }

    void Until(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        m_tick.start();
        // A nested wait (a pass started by a timer while a Test runs) returns to this loop,
        // which then finds its own condition again.
        while (!done()) {
            if (m_flags != QEventLoop::AllEvents && m_takeInputAfterMs >= 0 &&
                waited.elapsed() >= m_takeInputAfterMs) {
                m_flags = QEventLoop::AllEvents;
                if (m_takingInput) m_takingInput();
                continue;
            }
            m_loop.exec(m_flags);
        }
        m_tick.stop();
    }

    void Wake() { QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection); }

  private:
    void Init(int tickMs) {
        m_tick.setInterval(tickMs);
        QObject::connect(&m_tick, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    }

    QEventLoop::ProcessEventsFlags m_flags = QEventLoop::ExcludeUserInputEvents;
    int m_takeInputAfterMs = -1;
    std::function<void()> m_takingInput;
    QEventLoop m_loop;
    QTimer m_tick;
};

}  // namespace

bool OnUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void WaitExcludingInput(const std::function<bool()>& done, int tickMs) {
    if (!QCoreApplication::instance()) {
        while (!done()) QThread::msleep(static_cast<unsigned long>(tickMs));
        return;
    }
    InputExcludingWait wait(tickMs);
    wait.Until(done);
}

namespace {

void RunAway(const std::function<void()>& work, int takeInputAfterMs,
             const std::function<void()>& takingInput) {
    if (!QCoreApplication::instance() || !OnUiThread()) {
        work();
        return;
    }
    std::atomic<bool> finished = false;
    std::exception_ptr failure;
    // The worker only ever posts to the wait, and is joined before the wait goes away, so a
    // wake-up still queued is dropped with it.
    InputExcludingWait wait(100, takeInputAfterMs, takingInput);
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finished.store(true, std::memory_order_release);
        wait.Wake();
    });
    wait.Until([&] { return finished.load(std::memory_order_acquire); });
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

void RunAwayFromUiThread(const std::function<void()>& work) { RunAway(work, -1, {}); }

void RunAwayFromUiThreadTakingInput(const std::function<void()>& work, int afterMs,
                                    const std::function<void()>& takingInput) {
    RunAway(work, afterMs < 0 ? 0 : afterMs, takingInput);
}

void RunOnUiThread(const std::function<void()>& fn) {
    if (OnUiThread()) {
        fn();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            try {
                fn();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure) std::rethrow_exception(failure);
}

void PostToUiThread(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}
