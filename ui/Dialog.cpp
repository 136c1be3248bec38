// CDialog itself: made from its template, run modally (or without waiting), its data exchange,
// its end, its controls found by id and their texts, and its commands by id.
#include "Dialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <algorithm>
#include <utility>

#include "DataExchange.h"
#include "DialogTemplate.h"
#include "Help.h"
#include "HelpContexts.h"
#include "MessageBox.h"

namespace {

// Runs dialogs built from templates, either waiting in DoModal or returning at once from
// OpenWithoutWaiting, which reports the result to a callback. Both create the controls, let
// OnInitDialog load the members, and show the dialog unless it has already ended. OK, Cancel and
// the close box of a running dialog all reach SendCommand, and EndDialog stores the result and
// ends the run. m_running and m_ended carry that state between the methods. The stack here is
// shared by all dialogs and lists those inside DoModal, the latest last; OpenWithoutWaiting does
// not add to it.
std::vector<CDialog*>& ModalStack() {
    static std::vector<CDialog*> stack;
    return stack;
}

// qFatal ends the program, so the reference returned is never made from a null pointer.
const DialogTemplate& TemplateOrDie(int id) {
    const DialogTemplate* t = FindDialogTemplate(id);
    if (!t) qFatal("no dialog template %d", id);
    return *t;
}

}  // namespace

CDialog::CDialog(int templateId, QWidget* parent) : CDialog(TemplateOrDie(templateId), parent) {}

CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_template(&dialogTemplate) {
    // With CustomizeWindowHint only the hints named here count, so the minimize and maximize
    // buttons have to be added from the template's style.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_template->style & MinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (m_template->style & Resizable) flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    CreateControls();
}

CDialog::~CDialog() {
    // Keeps ActiveModal and RunningModal from handing out a dialog that no longer exists.
    auto& stack = ModalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

int CDialog::TemplateId() const { return m_template->id; }

CDialog* CDialog::ActiveModal() { return ModalStack().empty() ? nullptr : ModalStack().back(); }

// Returns a copy, so a caller can walk it while dialogs end and leave the stack.
std::vector<CDialog*> CDialog::RunningModal() { return ModalStack(); }

int CDialog::DoModal() {
    // A second run would overwrite the loop pointer and result of the first. The -1 returned is
    // none of the standard results, which start at 1.
    if (m_running) {
        qWarning("CDialog %d: DoModal while already running", TemplateId());
        return -1;
    }
    CreateControls();
    m_ended = false;
    m_result = 0;
    m_running = true;
    // Pushed before OnInitDialog, so ActiveModal already names this dialog while it initializes.
    ModalStack().push_back(this);
    const bool focusFirst = OnInitDialog();
    // OnInitDialog may have called EndDialog; the dialog is then never shown and its result is
    // returned directly.
    if (!m_ended) {
        if (focusFirst) {
            for (const Item& item : m_items) {
                QWidget* w = item.widget;
                // Nothing is visible before show(), so the test is for a control hidden on
                // purpose; isVisible would turn them all down.
                if (w->isEnabled() && !w->isHidden() && w->focusPolicy() == Qt::StrongFocus) {
                    w->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
        }
        // Window modal: the help viewer and other top-level windows stay usable. Our own loop,
        // so that EndDialog ends the run also while the dialog is hidden (e.g. in the tray).
        setWindowModality(Qt::WindowModal);
        QEventLoop loop;
        // Lets EndDialog reach the loop. The pointer is cleared as soon as exec returns, because
        // the loop is a local.
        m_loop = &loop;
        show();
        loop.exec(QEventLoop::DialogExec);
        m_loop = nullptr;
        hide();
    }
    m_running = false;
    auto& stack = ModalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    return m_result;
}

// Returns false, without taking the callback, when the dialog is already running; otherwise true,
// even if it ended during OnInitDialog.
bool CDialog::OpenWithoutWaiting(std::function<void(int result)> ended) {
    if (m_running) return false;
    CreateControls();
    m_ended = false;
    m_result = 0;
    m_running = true;
    m_endedWithoutWaiting = std::move(ended);
    if (OnInitDialog() && !m_ended) {
        for (const Item& item : m_items) {
            QWidget* w = item.widget;
            if (w->isEnabled() && !w->isHidden() && w->focusPolicy() == Qt::StrongFocus) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    if (m_ended) {
        // When EndDialog already ran during OnInitDialog it took the callback with it, so this
        // call finds none left and the callback is not run twice.
        EndDialog(m_result);
        return true;
    }
    // Undoes the window modality that an earlier DoModal on the same object leaves set.
    setWindowModality(Qt::NonModal);
    show();
    raise();
    activateWindow();
    return true;
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(CDataExchange&) {}

// Each call makes a new CDataExchange, so an earlier failure does not carry over. After a failed
// check, the members exchanged before it keep their new values.
bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

// The result is stored before the loop is told to exit, because DoModal reads it afterwards.
// exit() only asks the loop to stop: the code after a call to EndDialog still runs.
void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (m_loop) m_loop->exit();
    // The callback is taken out of the member before it is called, so an EndDialog made from
    // inside it cannot call it again. m_running is cleared first too, so the callback can start
    // the dialog again.
    if (auto ended = std::exchange(m_endedWithoutWaiting, nullptr)) {
        hide();
        m_running = false;
        ended(result);
    }
}

// Replaces QDialog's own ending, so a call to done goes the same way as EndDialog.
void CDialog::done(int result) { EndDialog(result); }

// A failed check leaves the dialog open with the focus on the control at fault.
void CDialog::OnOK() {
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

QWidget* CDialog::GetDlgItem(int id) const {
    // An id of -1 never names a control, even if items carry it. For other ids, the first item
    // with the id is returned.
    if (id == -1) return nullptr;
    for (const Item& item : m_items)
        if (item.id == id) return item.widget;
    return nullptr;
}

// A missing control, or one of a kind not listed, gives an empty text, since each cast of it
// yields null.
std::string CDialog::GetDlgItemText(int id) const {
    QWidget* w = GetDlgItem(id);
    QString text;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        text = e->text();
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        text = t->toPlainText();
    else if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = b->text();
    else if (auto* c = qobject_cast<QComboBox*>(w))
        text = c->currentText();
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        text = g->title();
    return text.toStdString();
}

// A combo box can only be set to one of its items; any other text clears its selection. A missing
// control ends in the warning.
void CDialog::SetDlgItemText(int id, const std::string& value) {
    QWidget* w = GetDlgItem(id);
    const QString text = QString::fromStdString(value);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        t->setPlainText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(c->findText(text));
    else
        qWarning("CDialog %d: no text control %d", TemplateId(), id);
}

void CDialog::SetWindowText(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

std::string CDialog::GetWindowText() const { return windowTitle().toStdString(); }

std::vector<QAbstractButton*> CDialog::RadioGroup(int id) const {
    auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(id));
    if (!radio || !radio->group()) return {};
    // The order of this list gives DDX_Radio its indexes.
    const QList<QAbstractButton*> buttons = radio->group()->buttons();
    return {buttons.begin(), buttons.end()};
}

// A second handler for the same id replaces the first; an empty one brings back the default action
// in SendCommand.
void CDialog::OnCommand(int id, std::function<void()> handler) {
    m_handlers[id] = std::move(handler);
}

bool CDialog::BeforeCommand(int) { return true; }

// BeforeCommand can drop the command, then a handler comes before the defaults. A handler for IDOK
// replaces OnOK altogether, so it has to call OnOK or EndDialog itself if the dialog is to close.
// An id with neither a handler nor a default does nothing.
void CDialog::SendCommand(int id) {
    if (!BeforeCommand(id)) return;
    if (auto it = m_handlers.find(id); it != m_handlers.end() && it->second) {
        it->second();
        return;
    }
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
    else if (id == ID_HELP)
        OpenHelp(HID_BASE_RESOURCE + static_cast<unsigned>(TemplateId()));
}

int CDialog::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
    return ShowMessageBox(this, text, caption, type);
}

// QDialog's accept and reject become commands, so BeforeCommand and the handlers see them like a
// button press; Escape arrives through reject.
void CDialog::accept() { SendCommand(IDOK); }

void CDialog::reject() { SendCommand(IDCANCEL); }

void CDialog::closeEvent(QCloseEvent* event) {
    // With no run in progress there is nothing to cancel, so the window may simply close.
    if (m_ended || !m_running) {
        event->accept();
        return;
    }
    // The close box asks the dialog to cancel; only EndDialog closes it.
    event->ignore();
    SendCommand(IDCANCEL);
}
