// Message boxes with the classic button sets and answers, and the hook that lets tests answer them.
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "WorkerRun.h"

namespace {

// Puts questions and notices to the user through QMessageBox, or to the responder when one is set,
// in which case no widget is created. ShowMessageBox is the waiting path: it first moves a
// worker's call to the UI thread, then lets plain OK boxes go without waiting while that mode is
// on, and otherwise runs the box and translates the clicked button into an ID. ShowWithoutWaiting
// and AskWithoutWaiting return while their box is still open, and the box deletes itself on
// closing. ButtonsOf supplies the buttons to add and the IDs they stand for, and
// MessageBoxCancelResult covers a box closed without a matching click.
std::string& AppName() {
    static std::string name = "Vantrell";
    return name;
}

MessageBoxResponder& Responder() {
    static MessageBoxResponder responder;
    return responder;
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
};

// The low four bits of type select the set, in display order. An unknown value gets a single OK,
// so the list is never empty, which the front() call in AskWithoutWaiting relies on.
std::vector<ButtonChoice> ButtonsOf(unsigned type) {
    using B = QMessageBox;
    switch (type & 0xF) {
        case MB_OKCANCEL:
            return {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}};
        case MB_YESNO:
            return {{B::Yes, IDYES}, {B::No, IDNO}};
        case MB_RETRYCANCEL:
            return {{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}};
        default:
            return {{B::Ok, IDOK}};
    }
}

// The icon sits in the next four bits, apart from the button set, so the two can be combined
// freely.
QMessageBox::Icon IconOf(unsigned type) {
    switch (type & 0xF0) {
        case MB_ICONSTOP:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// A depth rather than a flag, so that nested SetOkBoxesWithoutWaiting calls add up.
int& OkBoxesWithoutWaiting() {
    static int depth = 0;
    return depth;
}

// Set while the window's thread shows a box that a worker thread asked for.
bool& AskedByWorker() {
    static bool asked = false;
    return asked;
}

// Declared ahead because ShowMessageBox calls it before its definition below.
void ShowWithoutWaiting(const std::string& text, const std::string& caption, unsigned type,
                        bool answer);

}  // namespace

std::string AfxGetAppName() { return AppName(); }

void AfxSetAppName(std::string name) { AppName() = std::move(name); }

// An empty function brings the real boxes back, as each path tests the responder before calling
// it.
void SetMessageBoxResponder(MessageBoxResponder responder) { Responder() = std::move(responder); }

int MessageBoxCancelResult(unsigned type) {
    switch (type & 0xF) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL:
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;  // a Yes/No box has no Cancel: closing it says No
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        default:
            return IDOK;
    }
}

int ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                   unsigned type, const std::vector<MessageBoxButton>& named) {
    // A task run on a worker thread may ask for a box: it is shown by the UI thread.
    if (!OnUiThread()) {
        // The lambda writes this local by reference and it is read right afterwards, so
        // RunOnUiThread must not return before the lambda has run.
        int answer = IDOK;
        RunOnUiThread([&] {
            // The flag stops the repeated call below from taking the shortcut for OK boxes, as the
            // worker has to wait for its answer. The earlier value is put back instead of false
            // because another worker's box can be asked for while this one's event loop runs.
            const bool outer = std::exchange(AskedByWorker(), true);
            answer = ShowMessageBox(parent, text, caption, type, named);
            AskedByWorker() = outer;
        });
        return answer;
    }
    // Only an OK box can be answered in advance, since it has just one possible result. Named
    // buttons or another set carry a real choice and must wait.
    if (OkBoxesWithoutWaiting() > 0 && !AskedByWorker() && named.empty() && (type & 0xF) == MB_OK) {
        ShowWithoutWaiting(text, caption, type, true);
        return IDOK;
    }
    // The caption is settled before the responder is asked, so a test sees the same caption a user
    // would.
    const MessageBoxRequest request{text, caption.empty() ? AfxGetAppName() : caption, type, named};
    if (Responder()) return Responder()(request);

    // An open modal dialog is preferred as parent, so that the box belongs to the window the user
    // is working in. With no active window either, the parent stays null.
    if (!parent)
        parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                   : QApplication::activeWindow();
    QMessageBox box(IconOf(type), QString::fromUtf8(request.caption), QString::fromUtf8(text),
                    QMessageBox::NoButton, parent);
    // Qt would otherwise guess the format, and text that looks like HTML would be rendered instead
    // of shown literally.
    box.setTextFormat(Qt::PlainText);
    if (!named.empty()) {
        // Action buttons only: there is no escape button, so only a choice closes the box.
        std::vector<std::pair<QAbstractButton*, int>> added;
        added.reserve(named.size());
        for (const MessageBoxButton& b : named)
            added.emplace_back(box.addButton(QString::fromUtf8(b.text), QMessageBox::ActionRole),
                               b.result);
        // The cast holds because addButton with a text returns a QPushButton, which the vector
        // stores as its base class.
        box.setDefaultButton(static_cast<QPushButton*>(added.front().first));
        box.exec();
        for (const auto& [button, result] : added)
            if (box.clickedButton() == button) return result;
        // Reached when the box ends without a click on one of its buttons, for example when code
        // closes it.
        return MessageBoxCancelResult(type);
    }
    const std::vector<ButtonChoice> buttons = ButtonsOf(type);
    for (const ButtonChoice& b : buttons) box.addButton(b.button);
    // The number of buttons goes along because the index is used unchecked and has to lie inside
    // the list.
    box.setDefaultButton(buttons[static_cast<std::size_t>(MessageBoxDefaultIndex(
                                     type, static_cast<int>(buttons.size())))]
                             .button);
    box.exec();
    const auto* clicked = box.clickedButton();
    for (const ButtonChoice& b : buttons)
        if (clicked == box.button(b.button)) return b.result;
    return MessageBoxCancelResult(type);
}

namespace {

// The box of ShowMessageBoxWithoutWaiting; `answer` says that it answers what the user just did,
// so it takes the keyboard as a waiting box would.
void ShowWithoutWaiting(const std::string& text, const std::string& caption, unsigned type,
                        bool answer) {
    const MessageBoxRequest request{text, caption.empty() ? AfxGetAppName() : caption, type, {}};
    if (Responder()) {
        // The responder's answer is dropped, as no caller is waiting for one.
        Responder()(request);
        return;
    }
    // Allocated on the heap because the box outlives this call; WA_DeleteOnClose frees it once the
    // user closes it.
    auto* box =
        new QMessageBox(IconOf(type), QString::fromUtf8(request.caption), QString::fromUtf8(text),
                        QMessageBox::NoButton, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    for (const ButtonChoice& b : ButtonsOf(type)) box->addButton(b.button);
    // Modality has to be set before show(), as changing it on a visible window has no effect until
    // it is hidden and shown again.
    box->setWindowModality(Qt::NonModal);
    box->show();
    if (answer) {
        box->raise();
        box->activateWindow();
    }
}

}  // namespace

void ShowMessageBoxWithoutWaiting(const std::string& text, const std::string& caption,
                                  unsigned type) {
    ShowWithoutWaiting(text, caption, type, false);
}

// With a responder, `answered` runs before this function returns; with a real box it runs later,
// from the event loop. Callers must cope with both orders, and whatever the callback refers to
// must live until the box closes.
void AskWithoutWaiting(const std::string& text, const std::string& caption, unsigned type,
                       const std::function<void(int answer)>& answered) {
    const MessageBoxRequest request{text, caption.empty() ? AfxGetAppName() : caption, type, {}};
    if (Responder()) {
        const int answer = Responder()(request);
        if (answered) answered(answer);
        return;
    }
    auto* box =
        new QMessageBox(IconOf(type), QString::fromUtf8(request.caption), QString::fromUtf8(text),
                        QMessageBox::NoButton, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    const std::vector<ButtonChoice> buttons = ButtonsOf(type);
    for (const ButtonChoice& b : buttons) box->addButton(b.button);
    box->setDefaultButton(buttons.front().button);
    box->setWindowModality(Qt::NonModal);
    // buttons, type and answered are captured by value because this call's locals are gone when
    // the box finishes. finished comes for a button and for Escape or the close box alike.
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, type, answered] {
        // Starts from the cancel answer, which stands unless a clicked button matches: a Yes/No
        // box closed without a choice reports IDNO.
        int answer = MessageBoxCancelResult(type);
        for (const ButtonChoice& b : buttons)
            if (box->clickedButton() == box->button(b.button)) answer = b.result;
        if (answered) answered(answer);
    });
    box->show();
    box->raise();
    box->activateWindow();
}

// After true, true, false the depth is 1 and the mode is still on. A surplus false is held at 0;
// at -1 the next true would only reach 0 and fail to switch the mode on.
void SetOkBoxesWithoutWaiting(bool on) {
    OkBoxesWithoutWaiting() += on ? 1 : -1;
    if (OkBoxesWithoutWaiting() < 0) OkBoxesWithoutWaiting() = 0;
}

// The null parent leaves the choice of window to ShowMessageBox, which also handles calls from a
// worker thread.
int AfxMessageBox(const std::string& text, unsigned type) {
    return ShowMessageBox(nullptr, text, AfxGetAppName(), type);
}
