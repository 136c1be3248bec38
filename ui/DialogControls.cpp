// CDialog's controls: building them from the dialog template (kind, text, style, Tab order,
// radio groups, the menu bar), placing them for the dialog's size, and putting another widget
// in the place of one.
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>

#include "AccessibleNaming.h"
#include "Dialog.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "Menu.h"
#include "SingleLineValidator.h"

namespace {

// A single-selection list box as a Windows dialog has it: a click or a key selects an item, and
// once an item is selected nothing the user does leaves the list without one (Qt lets Ctrl+click
// and Ctrl+Space deselect it). Code may still clear the selection.
class SingleSelectionList : public QListWidget {
  public:
    using QListWidget::QListWidget;

  protected:
    // Lets the list box work out its usual answer first, then changes it only where it would take
    // the selection away. With row 2 selected, Ctrl+click on row 2 gives NoUpdate and row 2 stays
    // selected; Ctrl+click on row 5 gives ClearAndSelect and moves the selection there.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
        // With nothing selected there is nothing to lose, so Qt's own answer stands. This is the
        // state of a new list and of one that code has cleared.
        if (!selectionModel()->hasSelection()) return flags;
        // ClearAndSelect contains the Clear bit, so a plain click on another row also gets past
        // this test; the branch below gives it back as ClearAndSelect.
        const bool deselects = flags & (QItemSelectionModel::Deselect |
                                        QItemSelectionModel::Toggle | QItemSelectionModel::Clear);
        if (!deselects) return flags;
        // Selecting another item replaces the selection; anything else keeps it.
        if (index.isValid() && !selectionModel()->isSelected(index))
            return QItemSelectionModel::ClearAndSelect;
        return QItemSelectionModel::NoUpdate;
    }
};

// Gives the Tab stop a kind has when its template style says nothing; CreateControls applies
// TabStop and NoTabStop on top. A kind not listed here counts as a Tab stop.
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

// Deleting m_client deletes the controls and button groups under it, so widget pointers kept from
// an earlier opening dangle after this call. The command handlers in m_handlers are not touched
// and work with the new controls, since they go by id.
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
    // A menuId of 0, or one that FindMenuTemplate does not know, leaves m_menuBar null and the
    // menu height 0, and the client area then starts at the top.
    if (m_template->menuId) {
        if (const MenuTemplate* menu = FindMenuTemplate(m_template->menuId)) {
            m_menuBar = BuildMenuBar(*menu, this, [this](int id) { SendCommand(id); });
            menuHeight = m_menuBar->sizeHint().height();
            m_menuBar->setGeometry(0, 0, client.width(), menuHeight);
        }
    }
    // The client area, m_templateClient and m_menuHeight must be set before the dialog is sized
    // below: sizing can bring a resizeEvent, and LayOutControls reads all three. m_items is still
    // empty then, so no control is placed too early.
    m_client = new QWidget(this);
    m_client->setGeometry(0, menuHeight, client.width(), client.height());
    m_templateClient = client;
    m_menuHeight = menuHeight;
    // The menu bar adds to the height and takes nothing from the controls: a client of 400 x 300
    // under a menu of 24 makes a dialog of 400 x 324.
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
        // A template height of 80 gives a list of 80 / 8 = 10 rows; a height under 8 would give 0,
        // so one row is the least. The one-line height put in r is also what m_items keeps, so a
        // later resize does not bring back the height of the open list.
        if (c.kind == ControlKind::ComboBox) {
            // The template's height is that of the open list; the closed box is one line.
            static_cast<QComboBox*>(w)->setMaxVisibleItems(std::max(1, c.h / 8));
            r.setHeight(w->sizeHint().height());
        }
        w->setGeometry(r);
        w->setEnabled(!(c.style & Disabled));
        w->setVisible(!(c.style & Hidden));

        // A radio button starts a group when it has the Group style or when the control before it
        // was not a radio button. Radios A, B, C, then a label, then radio D make the groups {A,
        // B, C} and {D}, as the label resets radioGroup. Template order therefore decides which
        // buttons exclude each other.
        const bool startsGroup = (c.style & Group) || !radioGroup;
        if (c.kind == ControlKind::RadioButton) {
            auto* radio = static_cast<QRadioButton*>(w);
            if (startsGroup) {
                radioGroup = new QButtonGroup(m_client);
                radioGroup->setExclusive(true);
            }
            // The radio buttons all have m_client as parent, and Qt's auto-exclusion goes by
            // parent; the button group alone is to decide here.
            radio->setAutoExclusive(false);
            radioGroup->addButton(radio);
        } else {
            radioGroup = nullptr;
        }

        // Later lines win: the kind's default, then the first radio of a group, then TabStop, and
        // NoTabStop over them all.
        bool tabStop = InTabOrderByDefault(c.kind);
        if (c.kind == ControlKind::RadioButton && startsGroup) tabStop = true;
        if (c.style & TabStop) tabStop = true;
        if (c.style & NoTabStop) tabStop = false;
        // Widgets that take no focus, such as labels, are left out of the chain. One without a Tab
        // stop still joins it with ClickFocus, so after a click on it Tab goes on from its place
        // in the template.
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
    // A resizable dialog opened again may still be larger than its template, and no resize event
    // comes if its size did not change, so the controls are placed here too.
    LayOutControls();
}

// Works from the template rectangles in m_items and not from where the controls are now, so
// rounding does not add up over many resizes and calling it again for the same size changes
// nothing.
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
        // The layout numbers are percentages of the extra space. With the client 33 pixels wider
        // than the template, moveX 50 shifts a control by 33 * 50 / 100 = 16 pixels, and sizeX 100
        // widens it by 33.
        r.translate(dx * l.moveX / 100, dy * l.moveY / 100);
        r.setSize(r.size() + QSize(dx * l.sizeX / 100, dy * l.sizeY / 100));
        item.widget->setGeometry(r);
    }
}

void CDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOutControls();
}

// Makes the widget and what depends on its kind; CreateControls then sets its place, state and Tab
// order. It never returns null, which CreateControls relies on.
QWidget* CDialog::CreateControl(const ControlTemplate& c) {
    const QString text = QString::fromUtf8(c.text ? c.text : "");
    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* b = new QPushButton(text, m_client);
            // Enter is handled by the dialog, which knows the template's default button.
            b->setAutoDefault(false);
            // PressEnter looks the default button up by this id. If a template has several, the
            // last one built is kept.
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
                // eventFilter reads this property: when true, Enter stays with the edit and makes
                // a new line, otherwise it goes to PressEnter.
                e->setProperty(kWantReturnProperty, (c.style & WantReturn) != 0);
                e->setTabChangesFocus(true);
                e->setReadOnly(c.style & ReadOnly);
                e->setPlainText(text);
                return e;
            }
            auto* e = new QLineEdit(text, m_client);
            if (c.style & Password) e->setEchoMode(QLineEdit::Password);
            e->setReadOnly(c.style & ReadOnly);
            // The validator is a child of the edit and is deleted with it. The Number pattern has
            // no sign or decimal point, and it also matches an empty field.
            e->setValidator(new SingleLineValidator((c.style & Number) ? "[0-9]*" : "", e));
            return e;
        }
        case ControlKind::Static:
        case ControlKind::CenteredStatic:
        case ControlKind::RightStatic:
        case ControlKind::Clock: {
            auto* l = new QLabel(text, m_client);
            // Without this QLabel would guess the format and could show text containing tags as
            // rich text.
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
            // Bound to clicked and not toggled, so code that sets the check mark sends no command;
            // the radio buttons below work the same way.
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
            // In a sorted list an item's row need not be the order in which it was added.
            l->setSortingEnabled(c.style & Sort);
            l->setUniformItemSizes(true);
            return l;
        }
        case ControlKind::ListView: {
            auto* v = new QTreeWidget(m_client);
            // Qt starts a tree with one column; here the dialog's code must set up the columns
            // before items can show anything.
            v->setColumnCount(0);
            v->setRootIsDecorated(false);
            v->setUniformRowHeights(true);
            v->setAllColumnsShowFocus(true);
            v->setSelectionBehavior(QAbstractItemView::SelectRows);
            // The opposite default to the list box: several rows can be selected unless the
            // template says SingleSel.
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

// The item's base rectangle and layout are left as they are, which is how the replacement follows
// the old resize rule. The replacement is a child of m_client, so the next CreateControls deletes
// it and it must be put in again at each opening. No click is connected to SendCommand here, as
// CreateControl does for its buttons.
QWidget* CDialog::ReplaceDlgItem(int id, QWidget* replacement) {
    for (Item& item : m_items) {
        // Where several controls share an id, the first in template order is replaced.
        if (item.id != id) continue;
        QWidget* old = item.widget;
        replacement->setParent(m_client);
        replacement->setGeometry(old->geometry());
        replacement->setEnabled(old->isEnabled());
        // setParent hides a widget, so visibility is set after it. isHidden is asked because
        // isVisible is false for each control while the dialog itself is not yet shown.
        replacement->setVisible(!old->isHidden());
        if (replacement->accessibleName().isEmpty())
            replacement->setAccessibleName(old->accessibleName());
        if (old->focusPolicy() != Qt::NoFocus && replacement->focusPolicy() != Qt::NoFocus) {
            replacement->setFocusPolicy(old->focusPolicy());
            // Puts the replacement right after the old control, which must therefore still exist;
            // once that is deleted the replacement has its Tab position.
            QWidget::setTabOrder(old, replacement);
        }
        item.widget = replacement;
        WatchKeys(replacement);
        // The old control goes at once, so this must not be called from one of its own signals.
        delete old;
        return replacement;
    }
    qWarning("CDialog %d: no control %d to replace", TemplateId(), id);
    // Ownership passes even when the id is not found, so the caller must not use its pointer after
    // a null return.
    delete replacement;
    return nullptr;
}
