// Sending an office macro over the DDE stand-in, and the Lotus kinds' 30-second waits on a timer a
// test may replace.
#include "DdeMacro.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "MessageBox.h"
#include "WorkerRun.h"

namespace {

// The background sends: one thread each, stopped and joined before the application object
// goes away (its post routines run while it still exists and handles no more events).
class BackgroundSends {
  public:
    // The object is made on first use and never deleted, so a send that is still ending cannot
    // outlive its mutex or list. Initialising the local static happens once even when two threads
    // arrive together, so StopAll is registered a single time.
    static BackgroundSends& Instance() {
        static BackgroundSends* sends = [] {
            auto* created = new BackgroundSends;
            qAddPostRoutine([] { BackgroundSends::Instance().StopAll(); });
            return created;
        }();
        return *sends;
    }

    void Start(DdeMacro macro) {
        std::lock_guard lock(m_mutex);
        m_threads.remove_if([](const Send& send) { return send.done->load(); });
        auto done = std::make_shared<std::atomic<bool>>(false);
        m_threads.push_back(
            Send{std::jthread([this, macro = std::move(macro), done](std::stop_token stop) {
                     SendDdeMacroHere(macro, std::move(stop));
                     done->store(true);
                     std::lock_guard finished(m_mutex);
                     m_changed.notify_all();
                 }),
                 done});
    }

    // The condition is tested before the first sleep, so an empty list returns at once.
    void WaitAll() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] {
            return std::all_of(m_threads.begin(), m_threads.end(),
                               [](const Send& send) { return send.done->load(); });
        });
    }

    void StopAll() {
        std::list<Send> threads;
        {
            // The list is taken out under the lock but joined after it is released: each send
            // locks m_mutex as its last step, so joining while holding it would hang.
            std::lock_guard lock(m_mutex);
            threads.swap(m_threads);
        }
        // Every thread is asked to stop before the first join, so the sends wind down side by side
        // instead of one after the other.
        for (Send& send : threads) send.thread.request_stop();
        threads.clear();  // joins
    }

  private:
    struct Send {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<Send> m_threads;
};

class QtWaitTimer : public MacroWaitTimer {
  public:
    // The QTimer is both a member here and a child of owner, so it must go before owner's QObject
    // part does. CMacroWait keeps to this, because its members are destroyed before its base
    // class.
    explicit QtWaitTimer(QObject* owner) : m_timer(owner) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_fired) m_fired();
        });
    }
    void Start(int ms, std::function<void()> fired) override {
        m_fired = std::move(fired);
        m_timer.start(ms);
    }
    void Stop() override { m_timer.stop(); }

  private:
    QTimer m_timer;
    std::function<void()> m_fired;
};

CMacroWait& WaitNamed(QPointer<CMacroWait>& wait) {
    // The application object owns the wait and deletes it. The QPointer then turns null, so a
    // later application object gets a new wait instead of a dangling one.
    if (!wait) wait = new CMacroWait(QCoreApplication::instance());
    return *wait;
}

}  // namespace

platform::DdeExecuteOptions& OfficeDdeOptions() {
    static platform::DdeExecuteOptions options;
    return options;
}

void SendDdeMacroHere(const DdeMacro& macro, std::stop_token stop) {
    platform::DdeExecuteOptions options = OfficeDdeOptions();
    // The token goes into this call's own copy; the shared options stay free of any one thread's
    // stop request.
    options.stop = std::move(stop);
    const platform::DdeExecuteResult result =
        platform::DdeExecute(macro.service, macro.topic, macro.command, options);
    // The box shows the seconds alone; it is not waited for, so the run goes on meanwhile.
    if (result.gaveUpAfterSeconds) {
        const std::string seconds = std::to_string(*result.gaveUpAfterSeconds);
        PostToUiThread([seconds] { ShowMessageBoxWithoutWaiting(seconds); });
    }
}

void SendDdeMacroInBackground(DdeMacro macro) {
    BackgroundSends::Instance().Start(std::move(macro));
}

void WaitForBackgroundSends() { BackgroundSends::Instance().WaitAll(); }

CMacroWait::CMacroWait(QObject* parent)
    : QObject(parent), m_timer(std::make_unique<QtWaitTimer>(this)) {}

CMacroWait::~CMacroWait() = default;

// Only swaps the timer: a wait already pending is not started on the new one, so put it in before
// Restart. It must not be null, since Restart and Fire use it unchecked.
void CMacroWait::SetTimer(std::unique_ptr<MacroWaitTimer> timer) {
    if (m_timer) m_timer->Stop();
    m_timer = std::move(timer);
}

// With macro A started at 0 seconds and B at 20, the timer runs to 50 and sends B; A is dropped.
void CMacroWait::Restart(DdeMacro macro) {
    m_macro = std::move(macro);
    m_pending = true;
    m_timer->Start(kWaitMs, [this] { Fire(); });
}

void CMacroWait::Fire() {
    m_timer->Stop();
    // A timer fired twice by hand sends once, because the first firing cleared m_pending.
    if (!m_pending) return;
    m_pending = false;
    SendDdeMacroInBackground(m_macro);
}

CMacroWait& Lotus123MacroWait() {
    static QPointer<CMacroWait> wait;
    return WaitNamed(wait);
}

CMacroWait& WordProMacroWait() {
    static QPointer<CMacroWait> wait;
    return WaitNamed(wait);
}

// Takes the function rather than the wait, because calling it may create the QObject, and that has
// to happen on the window's thread.
void RestartMacroWait(CMacroWait& (*wait)(), DdeMacro macro) {
    if (OnUiThread()) {
        wait().Restart(std::move(macro));
        return;
    }
    PostToUiThread(
        [wait, macro = std::move(macro)]() mutable { wait().Restart(std::move(macro)); });
}
