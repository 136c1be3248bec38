// Long work away from the user-interface thread, and the way back to it.
//
// A task run (an FTP transfer, a big copy) can take minutes. It runs on a worker thread while
// the user-interface thread waits for it in an event loop that excludes user input:
//
//   - the windows keep painting, the clock keeps ticking, timers and posted calls are handled;
//   - clicks and keys are held by the window system and reach the windows only after the work
//     is done, so no command can start meanwhile (the scheduler refuses a second pass and the
//     table commands by itself, see SchedulerEngine::PassInProgress);
//   - the caller goes on only when the work has ended, so a scheduler pass stays sequential.
//
// What the work must not do on its worker thread: create or touch widgets, start timers
// (QTimer), show message boxes, or make QObjects that outlive the run. The object whose member
// function runs (a task dialog) is made, filled and destroyed by the caller on the UI thread;
// the work reads and writes only plain members of it. For anything that belongs to the UI
// thread the work calls one of these:
//
//   RunOnUiThread(fn)   runs fn on the UI thread and returns when it has ended: a message box
//                       whose answer the run needs, anything the run must wait for. On the UI
//                       thread itself it simply calls fn.
//   PostToUiThread(fn)  queues fn for the UI thread and returns at once: starting a window timer
//                       (QTimer::singleShot with a receiver that lives on the UI thread) whose
//                       expiry carries the task on after RunTask has returned.
//
// ShowMessageBox and AfxMessageBox (MessageBox.h) do the first by themselves when called from a
// worker thread, so a run may call them as they are.
#pragma once

#include <functional>

// True on the thread of the application object (or when there is none yet).
bool OnUiThread();

// Runs work on a worker thread and waits for it as described above. Called on any thread other
// than the UI thread, or before a QApplication exists, it runs work right there. An exception
// that leaves work is thrown again here, on the caller's thread.
void RunAwayFromUiThread(const std::function<void()>& work);
// The same, except that once the work has taken `afterMs` milliseconds, user input is handled
// too: `takingInput` is called on the UI thread right before. Input given earlier reaches the
// windows then, or after a shorter work has ended, as with RunAwayFromUiThread. The caller keeps
// what must not be used during the work from acting (the main window during a scheduled run).
// Whatever the input starts must not wait in an event loop of its own (a modal dialog), or the
// caller goes on only after it has ended.
void RunAwayFromUiThreadTakingInput(const std::function<void()>& work, int afterMs,
                                    const std::function<void()>& takingInput);

// The input-excluding wait alone, until done() gives true; done is asked on the UI thread at
// least every tickMs milliseconds. The wake delay before a run waits this way.
void WaitExcludingInput(const std::function<bool()>& done, int tickMs = 50);

void RunOnUiThread(const std::function<void()>& fn);
void PostToUiThread(std::function<void()> fn);
