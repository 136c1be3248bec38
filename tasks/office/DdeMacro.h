// Sending an office macro through DDE, and the 30-second waits of the Lotus kinds.
//
// Threads: RunTask runs on a worker thread (WorkerRun.h), so the Excel macro is sent there, and
// the run (a scheduler pass, or a Test) lasts until it is sent. Anything that belongs to the
// window's thread (the message box of a conversation that took too long, starting or restarting
// a wait) is posted to it. When a wait ends, on the window's thread, its macro is sent on a
// thread of its own: the window never waits for a conversation. Those threads are stopped and
// joined when the application object goes away.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "Dde.h"

struct DdeMacro {
    std::string service;
    std::string topic;
    std::string command;
};

// The values every office macro is sent with (100 attempts, 30 seconds, 10,000 ms); tests
// shorten the waits and put in a clock of their own.
platform::DdeExecuteOptions& OfficeDdeOptions();

// Sends the macro from the calling thread. When the attempts took more than 30 seconds their
// number of seconds is shown in a message box on the window's thread; the box is not waited for.
void SendDdeMacroHere(const DdeMacro& macro, std::stop_token stop = {});
// Sends the macro on a thread of its own and returns at once.
void SendDdeMacroInBackground(DdeMacro macro);
// Blocks until every background send has ended (tests, shutdown).
void WaitForBackgroundSends();

// The timer a wait runs on; tests put in one they fire themselves.
class MacroWaitTimer {
  public:
    virtual ~MacroWaitTimer() = default;
    // Starts (or starts afresh) a single shot after ms milliseconds.
    virtual void Start(int ms, std::function<void()> fired) = 0;
    virtual void Stop() = 0;
};

// One kind's wait between starting the application and sending its macro: a window timer of
// 30 seconds. A start while the wait is pending starts it afresh with the newer macro, so one
// macro is sent, 30 seconds after the last start. Lives on the window's thread.
class CMacroWait : public QObject {
    Q_OBJECT

  public:
    static constexpr int kWaitMs = 30000;

    explicit CMacroWait(QObject* parent = nullptr);
    ~CMacroWait() override;

    void Restart(DdeMacro macro);
    bool Pending() const { return m_pending; }
    const DdeMacro& PendingMacro() const { return m_macro; }
    void SetTimer(std::unique_ptr<MacroWaitTimer> timer);

  private:
    void Fire();

    std::unique_ptr<MacroWaitTimer> m_timer;
    DdeMacro m_macro;
    bool m_pending = false;
};

// The waits of the Lotus 1-2-3 and the Word Pro kinds, independent of each other. For the
// window's thread only; made on first use.
CMacroWait& Lotus123MacroWait();
CMacroWait& WordProMacroWait();
// From any thread: (re)starts the wait on the window's thread.
void RestartMacroWait(CMacroWait& (*wait)(), DdeMacro macro);
