#include "WorkerRun.h"

#include <QCoreApplication>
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
    explicit InputExcludingWait(int tickMs, bool takeInput = false)
        : m_flags(takeInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents)
    {
        m_tick.setInterval(tickMs);
        QObject::connect(&m_tick, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    }

    void Until(const std::function<bool()>& done)
    {
        m_tick.start();
        // A nested wait (a pass started by a timer while a Test runs) returns to this loop,
        // which then finds its own condition again.
        while (!done())
            m_loop.exec(m_flags);
        m_tick.stop();
    }

    void Wake() { QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection); }

private:
    QEventLoop::ProcessEventsFlags m_flags;
    QEventLoop m_loop;
    QTimer m_tick;
};

}  // namespace

bool OnUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void WaitExcludingInput(const std::function<bool()>& done, int tickMs)
{
    if (!QCoreApplication::instance()) {
        while (!done())
            QThread::msleep(static_cast<unsigned long>(tickMs));
        return;
    }
    InputExcludingWait wait(tickMs);
    wait.Until(done);
}

namespace {

void RunAway(const std::function<void()>& work, bool takeInput)
{
    if (!QCoreApplication::instance() || !OnUiThread()) {
        work();
        return;
    }
    std::atomic<bool> finished = false;
    std::exception_ptr failure;
    // The worker only ever posts to the wait, and is joined before the wait goes away, so a
    // wake-up still queued is dropped with it.
    InputExcludingWait wait(100, takeInput);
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
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace

void RunAwayFromUiThread(const std::function<void()>& work)
{
    RunAway(work, false);
}

void RunAwayFromUiThreadTakingInput(const std::function<void()>& work)
{
    RunAway(work, true);
}

void RunOnUiThread(const std::function<void()>& fn)
{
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
    if (failure)
        std::rethrow_exception(failure);
}

void PostToUiThread(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}
