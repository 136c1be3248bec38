// Test support: drive dialogs by control id, also while they run modally, and answer message
// boxes and file dialogs without showing them. For test programs only (link Qt6::Test).
//
//   MessageBoxScript boxes;                       // records every box, answers IDOK
//   WhenModal(135, [](CDialog& d) {               // once dialog 135 is running modally...
//       SetItemText(d, 1026, "Backup");
//       Click(d, 1027);
//   });
//   dlg.DoModal();
//   QCOMPARE(boxes.Texts(), {...});
//
// A step that opens another modal dialog (by clicking) must schedule the step for that dialog
// before the click, since the click only returns when the inner dialog has closed. When a check
// inside a step fails, every running dialog is ended with IDABORT so the test does not hang.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dialog.h"
#include "FileDialog.h"
#include "MessageBox.h"

namespace dialog_driver {

inline void PollForModal(int templateId, const std::function<void(CDialog&)>& step,
                         const std::shared_ptr<bool>& ran,
                         const std::shared_ptr<QElapsedTimer>& clock, int timeoutMs) {
    CDialog* top = CDialog::ActiveModal();
    if (top && top->TemplateId() == templateId && top->isVisible() && !top->IsBusy()) {
        *ran = true;
        step(*top);
        if (QTest::currentTestFailed())
            for (CDialog* d : CDialog::RunningModal()) d->EndDialog(IDABORT);
        return;
    }
    if (clock->elapsed() > timeoutMs) {
        const QByteArray what = QByteArray("WhenModal: dialog ") + QByteArray::number(templateId) +
                                " did not run modally in time";
        QTest::qFail(what.constData(), __FILE__, __LINE__);
        for (CDialog* d : CDialog::RunningModal()) d->EndDialog(IDABORT);
        return;
    }
    QTimer::singleShot(1, [=] { PollForModal(templateId, step, ran, clock, timeoutMs); });
}

}  // namespace dialog_driver

// Runs step on the dialog with templateId as soon as it is the innermost running modal
// dialog. The returned flag turns true when the step has run.
inline std::shared_ptr<bool> WhenModal(int templateId, std::function<void(CDialog&)> step,
                                       int timeoutMs = 5000) {
    auto ran = std::make_shared<bool>(false);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QTimer::singleShot(0, [=, step = std::move(step)] {
        dialog_driver::PollForModal(templateId, step, ran, clock, timeoutMs);
    });
    return ran;
}

inline void SetItemText(CDialog& d, int id, const std::string& text) { d.SetDlgItemText(id, text); }

inline std::string ItemText(const CDialog& d, int id) { return d.GetDlgItemText(id); }

// Clicks button, check box or radio id as a user would (a disabled one ignores the click).
inline void Click(CDialog& d, int id) {
    if (auto* b = d.GetDlgItemAs<QAbstractButton>(id))
        b->click();
    else
        qWarning("Click: dialog %d has no button %d", d.TemplateId(), id);
}

inline bool IsChecked(const CDialog& d, int id) {
    auto* b = d.GetDlgItemAs<QAbstractButton>(id);
    return b && b->isChecked();
}

inline bool IsEnabled(const CDialog& d, int id) {
    QWidget* w = d.GetDlgItem(id);
    return w && w->isEnabled();
}

// Selects row index of a combo box, list box or list view (-1: none).
inline void SelectIndex(CDialog& d, int id, int index) {
    QWidget* w = d.GetDlgItem(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setCurrentIndex(index);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        view->selectionModel()->clearSelection();
        if (index >= 0)
            view->selectionModel()->setCurrentIndex(
                view->model()->index(index, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        qWarning("SelectIndex: dialog %d has no list %d", d.TemplateId(), id);
    }
}

// While alive, answers every message box without showing it and records it. Answers come from
// the queue, else from the default: the box's default button, as Enter would choose it (the
// first, IDOK, IDYES, IDABORT, IDRETRY, unless the type names another: MB_DEFBUTTON2).
class MessageBoxScript {
  public:
    MessageBoxScript() {
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            shown.push_back(r);
            if (onShow) onShow(r);
            if (!answers.empty()) {
                const int a = answers.front();
                answers.pop_front();
                return a;
            }
            return DefaultAnswer(r.type);
        });
    }
    ~MessageBoxScript() { SetMessageBoxResponder({}); }
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    void Answer(int result) { answers.push_back(result); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& r : shown) texts.push_back(r.text);
        return texts;
    }
    static int DefaultAnswer(unsigned type) {
        std::vector<int> buttons;
        switch (type & 0xF) {
            case MB_OKCANCEL:
                buttons = {IDOK, IDCANCEL};
                break;
            case MB_YESNO:
                buttons = {IDYES, IDNO};
                break;
            case MB_YESNOCANCEL:
                buttons = {IDYES, IDNO, IDCANCEL};
                break;
            case MB_ABORTRETRYIGNORE:
                buttons = {IDABORT, IDRETRY, IDIGNORE};
                break;
            case MB_RETRYCANCEL:
                buttons = {IDRETRY, IDCANCEL};
                break;
            default:
                buttons = {IDOK};
                break;
        }
        return buttons[static_cast<std::size_t>(
            MessageBoxDefaultIndex(type, static_cast<int>(buttons.size())))];
    }

    std::vector<MessageBoxRequest> shown;
    std::deque<int> answers;
    std::function<void(const MessageBoxRequest&)> onShow;  // e.g. to look at the dialog meanwhile
};

// While alive, answers every file dialog: the queued choices in turn (nullopt = cancel), then
// cancel. Records the requests.
class FileDialogScript {
  public:
    FileDialogScript() {
        SetFileDialogResponder([this](const FileDialogRequest& r) -> std::optional<std::string> {
            requests.push_back(r);
            if (choices.empty()) return std::nullopt;
            std::optional<std::string> c = choices.front();
            choices.pop_front();
            return c;
        });
    }
    ~FileDialogScript() { SetFileDialogResponder({}); }
    FileDialogScript(const FileDialogScript&) = delete;
    FileDialogScript& operator=(const FileDialogScript&) = delete;

    void Choose(std::optional<std::string> path) { choices.push_back(std::move(path)); }

    std::vector<FileDialogRequest> requests;
    std::deque<std::optional<std::string>> choices;
};
