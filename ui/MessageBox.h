// Message boxes, and the hook that lets tests answer them without showing anything.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Afx.h"

class QWidget;

// A button of a box that names its own: the answer it gives and its label.
struct MessageBoxButton {
    int result;
    std::string text;
};

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    unsigned type;                          // MB_ buttons | MB_ icon
    std::vector<MessageBoxButton> buttons;  // when not empty: shown instead of the type's buttons
};

// When set, every message box goes to the responder instead of the screen; its return value
// (IDOK, IDYES, ...) is the box's answer.
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

// Shows text in a box captioned caption (the application name when empty) with the buttons of
// type; returns the button chosen. parent may be null (then the active window is used).
// Called from a worker thread (a task run), the box is shown by the UI thread and the call
// returns its answer.
// With `buttons`, those are shown in their order (the first is the default) and the answer is
// the chosen one's result; such a box cannot be closed without a choice.
int ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                   unsigned type, const std::vector<MessageBoxButton>& buttons = {});

// A box captioned with the application name.
int AfxMessageBox(const std::string& text, unsigned type = MB_OK);

// A box that does not hold its caller: shown, and left for the user to close (or handed to the
// responder). For the window's thread; the caption is the application name when empty.
void ShowMessageBoxWithoutWaiting(const std::string& text, const std::string& caption = {},
                                  unsigned type = MB_OK);

// A box whose answer goes to `answered` once the user gives it (closing it gives the cancel
// answer); the caller goes on at once. For the window's thread.
void AskWithoutWaiting(const std::string& text, const std::string& caption, unsigned type,
                       const std::function<void(int answer)>& answered);

// While on, the window's thread is not to wait in an OK box (a task runs meanwhile and the window
// takes input): a box of type MB_OK asked on that thread is shown without waiting and gives IDOK
// at once. A box a task run asks from its worker thread still waits for the user, as the run
// needs its answer. Nests: each true needs its false.
void SetOkBoxesWithoutWaiting(bool on);

// The answer a box of this type gives when it is closed without a choice (Escape, close box).
int MessageBoxCancelResult(unsigned type);
