#include "Dialog.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

#include "AccessibleNaming.h"
#include "DataExchange.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "Help.h"
#include "HelpContexts.h"
#include "Menu.h"
#include "MessageBox.h"
#include "RadioGroupKeys.h"
#include "SingleLineValidator.h"

namespace {

std::vector<CDialog*>& ModalStack() {
    static std::vector<CDialog*> stack;
    return stack;
}

const DialogTemplate& TemplateOrDie(int id) {
    const DialogTemplate* t = FindDialogTemplate(id);
    if (!t) qFatal("no dialog template %d", id);
    return *t;
}

// Marks a multiline edit that keeps Enter for a new line.
constexpr char kWantReturn[] = "vantrellWantReturn";

// A single-selection list box as a Windows dialog has it: a click or a key selects an item, and
// once an item is selected nothing the user does leaves the list without one (Qt lets Ctrl+click
// and Ctrl+Space deselect it). Code may still clear the selection.
class SingleSelectionList : public QListWidget {
  public:
    using QListWidget::QListWidget;

  protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
        if (!selectionModel()->hasSelection()) return flags;
        const bool deselects = flags & (QItemSelectionModel::Deselect |
                                        QItemSelectionModel::Toggle | QItemSelectionModel::Clear);
        if (!deselects) return flags;
        // Selecting another item replaces the selection; anything else keeps it.
        if (index.isValid() && !selectionModel()->isSelected(index))
            return QItemSelectionModel::ClearAndSelect;
        return QItemSelectionModel::NoUpdate;
    }
};

bool InTabOrderByDefault(ControlKind kind) {
    switch (kind) {
        case ControlKind::Static:
        case ControlKind::CenteredStatic:
        case ControlKind::RightStatic:
        case ControlKind::GroupBox:
        case ControlKind::Clock:
        case ControlKind::RadioButton:  // only the first of a group, see CreateControls
            return false;
        default:
            return true;
    }
}

}  // namespace

CDialog::CDialog(int templateId, QWidget* parent) : CDialog(TemplateOrDie(templateId), parent) {}

CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_template(&dialogTemplate) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_template->style & MinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (m_template->style & Resizable) flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    CreateControls();
}

CDialog::~CDialog() {
    auto& stack = ModalStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

int CDialog::TemplateId() const { return m_template->id; }

CDialog* CDialog::ActiveModal() { return ModalStack().empty() ? nullptr : ModalStack().back(); }

std::vector<CDialog*> CDialog::RunningModal() { return ModalStack(); }

void CDialog::CreateControls() {
    delete m_client;
    delete m_menuBar;
    m_menuBar = nullptr;
    m_items.clear();
    m_defaultButtonId = 0;

    setWindowTitle(QString::fromUtf8(m_template->caption));
    const QFont font = DialogFont(*m_template);
    setFont(font);
    const DialogBaseUnits units = DialogUnitsFor(*m_template, font);
    const QSize client =
        MapDialogRect(QRect(0, 0, m_template->width, m_template->height), units).size();

    int menuHeight = 0;
    if (m_template->menuId) {
        if (const MenuTemplate* menu = FindMenuTemplate(m_template->menuId)) {
            m_menuBar = BuildMenuBar(*menu, this, [this](int id) { SendCommand(id); });
            menuHeight = m_menuBar->sizeHint().height();
            m_menuBar->setGeometry(0, 0, client.width(), menuHeight);
        }
    }
    m_client = new QWidget(this);
    m_client->setGeometry(0, menuHeight, client.width(), client.height());
    m_templateClient = client;
    m_menuHeight = menuHeight;
    const QSize full(client.width(), client.height() + menuHeight);
    if (m_template->style & Resizable) {
        // The first opening has the template's size; later ones keep what the user made of it.
        setMinimumSize(full);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (!m_sized) resize(full);
        m_sized = true;
    } else {
        setFixedSize(full);
    }

    QWidget* previousInTabOrder = nullptr;
    QButtonGroup* radioGroup = nullptr;
    std::vector<QWidget*> groupBoxes;
    for (const ControlTemplate& c : m_template->controls) {
        QWidget* w = CreateControl(c);
        NameControl(*m_template, c, w);
        QRect r = MapDialogRect(QRect(c.x, c.y, c.w, c.h), units);
        if (c.kind == ControlKind::ComboBox) {
            // The template's height is that of the open list; the closed box is one line.
            static_cast<QComboBox*>(w)->setMaxVisibleItems(std::max(1, c.h / 8));
            r.setHeight(w->sizeHint().height());
        }
        w->setGeometry(r);
        w->setEnabled(!(c.style & Disabled));
        w->setVisible(!(c.style & Hidden));

        const bool startsGroup = (c.style & Group) || !radioGroup;
        if (c.kind == ControlKind::RadioButton) {
            auto* radio = static_cast<QRadioButton*>(w);
            if (startsGroup) {
                radioGroup = new QButtonGroup(m_client);
                radioGroup->setExclusive(true);
            }
            radio->setAutoExclusive(false);
            radioGroup->addButton(radio);
        } else {
            radioGroup = nullptr;
        }

        bool tabStop = InTabOrderByDefault(c.kind);
        if (c.kind == ControlKind::RadioButton && startsGroup) tabStop = true;
        if (c.style & TabStop) tabStop = true;
        if (c.style & NoTabStop) tabStop = false;
        if (w->focusPolicy() != Qt::NoFocus) {
            w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            if (previousInTabOrder) QWidget::setTabOrder(previousInTabOrder, w);
            previousInTabOrder = w;
        }
        if (c.kind == ControlKind::GroupBox) groupBoxes.push_back(w);
        WatchKeys(w);
        m_items.push_back({c.id, w, r, c.layout});
    }
    // A group box is only a frame: keep it under the controls drawn inside it.
    for (QWidget* box : groupBoxes) box->lower();
    LayOutControls();
}

void CDialog::LayOutControls() {
    if (!m_client) return;
    const QSize client(width(), height() - m_menuHeight);
    if (m_menuBar) m_menuBar->setGeometry(0, 0, width(), m_menuHeight);
    m_client->setGeometry(0, m_menuHeight, client.width(), client.height());
    if (!(m_template->style & Resizable)) return;
    const int dx = std::max(0, client.width() - m_templateClient.width());
    const int dy = std::max(0, client.height() - m_templateClient.height());
    for (const Item& item : m_items) {
        const ControlLayout& l = item.layout;
        QRect r = item.base;
        r.translate(dx * l.moveX / 100, dy * l.moveY / 100);
        r.setSize(r.size() + QSize(dx * l.sizeX / 100, dy * l.sizeY / 100));
        item.widget->setGeometry(r);
    }
}

void CDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOutControls();
}

QWidget* CDialog::CreateControl(const ControlTemplate& c) {
    const QString text = QString::fromUtf8(c.text ? c.text : "");
    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* b = new QPushButton(text, m_client);
            // Enter is handled by the dialog, which knows the template's default button.
            b->setAutoDefault(false);
            if (c.kind == ControlKind::DefPushButton) {
                b->setDefault(true);
                m_defaultButtonId = c.id;
            }
            connect(b, &QPushButton::clicked, this, [this, id = c.id] { SendCommand(id); });
            return b;
        }
        case ControlKind::Edit: {
            if (c.style & Multiline) {
                auto* e = new QPlainTextEdit(m_client);
                e->setProperty(kWantReturn, (c.style & WantReturn) != 0);
                e->setTabChangesFocus(true);
                e->setReadOnly(c.style & ReadOnly);
                e->setPlainText(text);
                return e;
            }
            auto* e = new QLineEdit(text, m_client);
            if (c.style & Password) e->setEchoMode(QLineEdit::Password);
            e->setReadOnly(c.style & ReadOnly);
            e->setValidator(new SingleLineValidator((c.style & Number) ? "[0-9]*" : "", e));
            return e;
        }
        case ControlKind::Static:
        case ControlKind::CenteredStatic:
        case ControlKind::RightStatic:
        case ControlKind::Clock: {
            auto* l = new QLabel(text, m_client);
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(c.kind != ControlKind::Clock);
            Qt::Alignment h = Qt::AlignLeft;
            if (c.kind == ControlKind::CenteredStatic || c.kind == ControlKind::Clock)
                h = Qt::AlignHCenter;
            else if (c.kind == ControlKind::RightStatic)
                h = Qt::AlignRight;
            l->setAlignment(h | (c.kind == ControlKind::Clock ? Qt::AlignVCenter : Qt::AlignTop));
            return l;
        }
        case ControlKind::CheckBox: {
            auto* b = new QCheckBox(text, m_client);
            if (c.style & LeftText) b->setLayoutDirection(Qt::RightToLeft);
            connect(b, &QCheckBox::clicked, this, [this, id = c.id] { SendCommand(id); });
            return b;
        }
        case ControlKind::RadioButton: {
            auto* b = new QRadioButton(text, m_client);
            connect(b, &QRadioButton::clicked, this, [this, id = c.id] { SendCommand(id); });
            return b;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(text, m_client);
        case ControlKind::ComboBox:
            return new QComboBox(m_client);
        case ControlKind::ListBox: {
            auto* l = (c.style & MultipleSel) ? new QListWidget(m_client)
                                              : new SingleSelectionList(m_client);
            l->setSelectionMode((c.style & MultipleSel) ? QAbstractItemView::MultiSelection
                                                        : QAbstractItemView::SingleSelection);
            l->setSortingEnabled(c.style & Sort);
            l->setUniformItemSizes(true);
            return l;
        }
        case ControlKind::ListView: {
            auto* v = new QTreeWidget(m_client);
            v->setColumnCount(0);
            v->setRootIsDecorated(false);
            v->setUniformRowHeights(true);
            v->setAllColumnsShowFocus(true);
            v->setSelectionBehavior(QAbstractItemView::SelectRows);
            v->setSelectionMode((c.style & SingleSel) ? QAbstractItemView::SingleSelection
                                                      : QAbstractItemView::ExtendedSelection);
            return v;
        }
        case ControlKind::Calendar:
            return new QCalendarWidget(m_client);
        case ControlKind::DateTime:
            return new QDateTimeEdit(m_client);
    }
    return new QWidget(m_client);
}

int CDialog::DoModal() {
    if (m_running) {
        qWarning("CDialog %d: DoModal while already running", TemplateId());
        return -1;
    }
    CreateControls();
    m_ended = false;
    m_result = 0;
    m_running = true;
    ModalStack().push_back(this);
    const bool focusFirst = OnInitDialog();
    if (!m_ended) {
        if (focusFirst) {
            for (const Item& item : m_items) {
                QWidget* w = item.widget;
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
        EndDialog(m_result);
        return true;
    }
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

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (m_loop) m_loop->exit();
    if (auto ended = std::exchange(m_endedWithoutWaiting, nullptr)) {
        hide();
        m_running = false;
        ended(result);
    }
}

void CDialog::done(int result) { EndDialog(result); }

void CDialog::OnOK() {
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

QWidget* CDialog::GetDlgItem(int id) const {
    if (id == -1) return nullptr;
    for (const Item& item : m_items)
        if (item.id == id) return item.widget;
    return nullptr;
}

QWidget* CDialog::ReplaceDlgItem(int id, QWidget* replacement) {
    for (Item& item : m_items) {
        if (item.id != id) continue;
        QWidget* old = item.widget;
        replacement->setParent(m_client);
        replacement->setGeometry(old->geometry());
        replacement->setEnabled(old->isEnabled());
        replacement->setVisible(!old->isHidden());
        if (replacement->accessibleName().isEmpty())
            replacement->setAccessibleName(old->accessibleName());
        if (old->focusPolicy() != Qt::NoFocus && replacement->focusPolicy() != Qt::NoFocus) {
            replacement->setFocusPolicy(old->focusPolicy());
            QWidget::setTabOrder(old, replacement);
        }
        item.widget = replacement;
        WatchKeys(replacement);
        delete old;
        return replacement;
    }
    qWarning("CDialog %d: no control %d to replace", TemplateId(), id);
    delete replacement;
    return nullptr;
}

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
    const QList<QAbstractButton*> buttons = radio->group()->buttons();
    return {buttons.begin(), buttons.end()};
}

void CDialog::OnCommand(int id, std::function<void()> handler) {
    m_handlers[id] = std::move(handler);
}

bool CDialog::BeforeCommand(int) { return true; }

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

void CDialog::accept() { SendCommand(IDOK); }

void CDialog::reject() { SendCommand(IDCANCEL); }

void CDialog::PressEnter(QWidget* from) {
    if (auto* focused = qobject_cast<QPushButton*>(from); focused && focused->isEnabled()) {
        focused->click();
        return;
    }
    if (m_defaultButtonId) {
        if (auto* b = GetDlgItemAs<QPushButton>(m_defaultButtonId); b && b->isEnabled()) b->click();
        return;
    }
    SendCommand(IDOK);
}

void CDialog::WatchKeys(QWidget* control) {
    control->installEventFilter(this);
    for (QWidget* part : control->findChildren<QWidget*>()) part->installEventFilter(this);
}

// from: the control that has the key (the focus), or nullptr.
bool CDialog::HandleDialogKey(QKeyEvent* event, QWidget* from) {
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (MoveInRadioGroup(from, event->key())) return true;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            PressEnter(from);
            return true;
        case Qt::Key_Escape:
            SendCommand(IDCANCEL);
            return true;
        case Qt::Key_F1:
            OpenHelp(HID_BASE_RESOURCE + static_cast<unsigned>(TemplateId()));
            return true;
        default:
            return false;
    }
}

void CDialog::keyPressEvent(QKeyEvent* event) {
    if (!HandleDialogKey(event, focusWidget())) QDialog::keyPressEvent(event);
}

bool CDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Drop-down lists are windows of their own; they keep their keys.
    if (!w || w->window() != this) return false;
    if (enter && w->property(kWantReturn).toBool()) return false;
    return HandleDialogKey(key, w);
}

void CDialog::closeEvent(QCloseEvent* event) {
    if (m_ended || !m_running) {
        event->accept();
        return;
    }
    // The close box asks the dialog to cancel; only EndDialog closes it.
    event->ignore();
    SendCommand(IDCANCEL);
}
