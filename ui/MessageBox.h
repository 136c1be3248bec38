// Message boxes, and the hook that lets tests answer them without showing anything.
#pragma once

#include "Afx.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

// A button of a box that names its own: the answer it gives and its label.
struct MessageBoxButton {
    int result;
    std::string text;
};

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    unsigned type;  // MB_ buttons | MB_ icon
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
int ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type,
                   const std::vector<MessageBoxButton>& buttons = {});

// A box captioned with the application name.
int AfxMessageBox(const std::string& text, unsigned type = MB_OK);

// A box that does not hold its caller: shown, and left for the user to close (or handed to the
// responder). For the window's thread; the caption is the application name when empty.
void ShowMessageBoxWithoutWaiting(const std::string& text, const std::string& caption = {},
                                  unsigned type = MB_OK);

// The answer a box of this type gives when it is closed without a choice (Escape, close box).
int MessageBoxCancelResult(unsigned type);
