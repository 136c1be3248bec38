// The main window's system-messages field, and the window while a scheduled run is under way.
//
// The field's text is composed from its parts (SystemMessages) at every showing of the members,
// so the task count follows every change of the table. It scrolls when it holds more lines than
// it can show.
//
// A scheduled run goes on a worker thread; once it has taken a second, the window takes input
// again and says which task runs (first line of the system messages, the tray icon's tool tip, a
// busy cursor), its menus open, and the commands that change no task act without holding the run up
// (Help, About, the exports, the log). Every other command says in a box why it waits. Nothing that
// input starts meanwhile may wait in a loop of its own, since the pass goes on only once it has
// returned: boxes and dialogs opened during the run do not wait, and dialogs that were open
// when the run began (a task dialog the user is filling in) take no input until it has ended.
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTextOption>
#include <QTime>
#include <algorithm>
#include <vector>

#include "AboutDlg.h"
#include "DataExchange.h"
#include "Menu.h"
#include "MessageBox.h"
#include "ResourceIds.h"
#include "SchedulerDlg.h"
#include "WorkerRun.h"

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
    }
}

// Keeps user input from the dialogs that were running modally when the run began (other than
// the main window): their buttons would start loops of their own (Test, Browse) or change what
// the pass works on.
class HoldInputFrom : public QObject {
  public:
    explicit HoldInputFrom(std::vector<CDialog*> held) : m_held(std::move(held)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsUserInput(event->type())) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        for (QWidget* w = widget; w; w = w->parentWidget())
            if (std::find(m_held.begin(), m_held.end(), w) != m_held.end()) return true;
        return false;
    }

  private:
    std::vector<CDialog*> m_held;
};

// The command's name as the user sees it: the menu item's or the button's text.
std::string CommandName(const CSchedulerDlg& window, int id) {
    QString text;
    if (QMenuBar* menu = window.GetMenu())
        if (QAction* action = FindMenuAction(*menu, id)) text = action->text();
    if (text.isEmpty())
        if (auto* button = qobject_cast<QAbstractButton*>(window.GetDlgItem(id)))
            text = button->text();
    text.remove('&');
    return text.trimmed().toStdString();
}

// A run that lasts longer than this is shown and lets the window take input.
constexpr int kShowRunAfterMs = 1000;

}  // namespace

// ---- the system-messages field ----

void CSchedulerDlg::BindSystemMessages() {
    // A read-only text that looks like the static field it replaces, centred, and scrolls.
    auto* view = new QPlainTextEdit;
    view->setObjectName("systemMessages");
    view->setReadOnly(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setFocusPolicy(Qt::NoFocus);
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet("QPlainTextEdit { background: transparent; }");
    QTextOption centred(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->document()->setDefaultTextOption(centred);
    ReplaceDlgItem(IDC_SYSTEM_MESSAGES, view);
}

int CSchedulerDlg::ExpiredTaskCount() const {
    int expired = 0;
    for (int r = 1; r <= m_nTaskCount && r <= kMaxTasks; ++r)
        if (m_taskTable.cell(r, TaskStatus) == kStatusExpired) ++expired;
    return expired;
}

void CSchedulerDlg::ExchangeSystemMessages(CDataExchange& dx) {
    if (dx.m_bSaveAndValidate) return;  // the field is read-only: the member is its text
    m_messages.Sync(m_strSystemMessages, m_nTaskCount, ExpiredTaskCount());
    // Set only when it changed, so a showing of the members keeps the reader's scroll position.
    if (GetDlgItemText(IDC_SYSTEM_MESSAGES) != m_strSystemMessages)
        DDX_Text(dx, IDC_SYSTEM_MESSAGES, m_strSystemMessages);
}

// ---- a scheduled run under way ----

std::string CSchedulerDlg::RunningTaskText() const {
    if (!m_runShown.active) return {};
    return m_runShown.type + " Task '" + m_runShown.title + "'";
}

std::string CSchedulerDlg::TrayToolTip() const {
    if (!m_runShown.active) return "Vantrell";
    return "Vantrell: running " + RunningTaskText() + " since " + m_runShown.since;
}

void CSchedulerDlg::ShowRunState() {
    m_messages.SetRunning(m_runShown.active
                              ? "Running " + RunningTaskText() + " since " + m_runShown.since
                              : std::string());
    UpdateData(false);
    if (m_trayIcon) m_trayIcon->setToolTip(QString::fromStdString(TrayToolTip()));
    if (m_runShown.active)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void CSchedulerDlg::RunScheduledTask(const TaskRow& row, const std::function<void()>& work) {
    if (m_runShown.active || !QApplication::instance()) {  // never nested; no window: just run
        RunAwayFromUiThread(work);
        return;
    }
    std::vector<CDialog*> held;
    for (CDialog* d : CDialog::RunningModal())
        if (d != this) held.push_back(d);
    HoldInputFrom guard(std::move(held));
    const std::string since = QTime::currentTime().toString("hh:mm:ss AP").toStdString();

    struct End {
        CSchedulerDlg& window;
        HoldInputFrom& guard;
        bool shown = false;
        ~End() {
            if (!shown) return;
            qApp->removeEventFilter(&guard);
            SetOkBoxesWithoutWaiting(false);
            window.m_runShown = {};
            window.ShowRunState();
        }
    } end{*this, guard};
    // Most runs are over in a moment: they go by as before, with input given meanwhile handled
    // right after them. A run that takes longer is shown, and the window takes input.
    RunAwayFromUiThreadTakingInput(work, kShowRunAfterMs, [&] {
        m_runShown = {true, row[TaskType], row[TaskTitle], since};
        end.shown = true;
        ShowRunState();
        qApp->installEventFilter(&guard);
        SetOkBoxesWithoutWaiting(true);
    });
}

bool CSchedulerDlg::BeforeCommand(int id) {
    if (!m_runShown.active) return true;
    switch (id) {
        // Enter opens Edit, which says itself why it waits (TableIsFree). Closing the window
        // follows the shutdown sequence's own rules for a run under way.
        case IDOK:
        case IDCANCEL:
        case ID_OPTIONS_EXIT:
        // These change no task and open nothing that waits.
        case ID_HELP:
        case ID_HELP_CONTENTS:
        case ID_HELP_UNINSTALL:
        case ID_CONFIGURE_INTERNET:
        case IDC_TODAY:
        case IDC_STOP_ALL:
        case IDC_RESUME_ALL:
        case ID_OPTIONS_RUN_HIDDEN:
            return true;
        case ID_HELP_ABOUT: {
            auto* about = new CAboutDlg(this);
            about->setAttribute(Qt::WA_DeleteOnClose);
            about->OpenWithoutWaiting([about](int) { about->close(); });
            return false;
        }
        case ID_OPTIONS_SAVE_ACTIVITY_LOG:
        case ID_OPTIONS_SAVE_TASK_LIST:
            if (m_dlgSaveLists.IsRunningModal()) {  // already open: brought forward
                m_dlgSaveLists.raise();
                m_dlgSaveLists.activateWindow();
                return false;
            }
            m_dlgSaveLists.m_mode = id == ID_OPTIONS_SAVE_TASK_LIST
                                        ? CSaveListsDlg::ListMode::TaskList
                                        : CSaveListsDlg::ListMode::ActivityLog;
            m_dlgSaveLists.OpenWithoutWaiting([this](int) { ExportLists(); });
            return false;
        case IDC_CLEAR_LOG:
            AskWithoutWaiting("Select Yes to clear the activity log", "Clear Log?", MB_YESNO,
                              [this](int answer) {
                                  if (answer == IDYES) ClearLogNow();
                              });
            return false;
        default:
            SayWhyCommandWaits(CommandName(*this, id));
            return false;
    }
}

void CSchedulerDlg::SayWhyCommandWaits(const std::string& command) const {
    const std::string what = command.empty() ? "This command" : "\"" + command + "\"";
    // An OK box does not wait while the run is under way (see RunScheduledTask).
    AfxMessageBox("Vantrell is running " + RunningTaskText() + " (since " + m_runShown.since +
                      "). " + what + " can be used when the run has finished.",
                  MB_OK | MB_ICONINFORMATION);
}
