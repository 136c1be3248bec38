// Dialog templates in pixels, the main window's controls, menu 131, the string table, the icon.
#include <QAction>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "AppIcon.h"
#include "DialogDriver.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "HelpContexts.h"
#include "Menu.h"
#include "ResourceIds.h"
#include "Strings.h"
#include "TaskKinds.h"

// Checks what the resource layer builds from its tables against values written out here: pixel
// rectangles, control texts, menu items, strings and icon sizes. Qt Test runs each private slot as
// a separate test, and the slots share no state, since each builds the dialogs or menu bar it
// needs. The tests go from the unit arithmetic to a dialog built with it, then to how dialogs lay
// out when resized, and last to commands passing from menu to dialog. Sizes that depend on the
// font are computed with the dialog's own units, so the checks hold whatever font is installed.
class ResourcesTest : public QObject {
    Q_OBJECT

  private slots:
    // The column names and types have to match the QFETCH calls in dialogUnitsToPixels, which runs
    // once for each row added here.
    void dialogUnitsToPixels_data() {
        QTest::addColumn<QRect>("dialogUnits");
        QTest::addColumn<QRect>("pixels");
        // Base units 6 x 13 (the classic 8-point dialog font): corners round to the nearest pixel.
        QTest::newRow("task list 1007") << QRect(0, 165, 283, 68) << QRect(0, 268, 425, 111);
        // Horizontal units are multiplied by 6/4 and vertical ones by 13/8, and a half rounds up.
        // Left is 7 * 1.5 = 10.5, so 11, and top is 81 * 1.625 = 131.6, so 132. The far corner
        // (39, 97) gives 58.5 and 157.6, so 59 and 158. The size is the difference between the
        // corners, 48 by 26.
        QTest::newRow("help button") << QRect(7, 81, 32, 16) << QRect(11, 132, 48, 26);
        QTest::newRow("whole dialog 102") << QRect(0, 0, 283, 253) << QRect(0, 0, 425, 411);
    }

    void dialogUnitsToPixels() {
        QFETCH(QRect, dialogUnits);
        QFETCH(QRect, pixels);
        // The base units are passed in as constants, so this result does not depend on any font.
        QCOMPARE(MapDialogRect(dialogUnits, {6, 13}), pixels);
    }

    void mainWindowIsBuiltFromItsTemplate() {
        const DialogTemplate* t = FindDialogTemplate(IDD_VANTRELL_DIALOG);
        QVERIFY(t);
        CDialog dlg(IDD_VANTRELL_DIALOG);
        QCOMPARE(dlg.windowTitle(), "Vantrell");
        QVERIFY(dlg.windowFlags() & Qt::WindowMinimizeButtonHint);

        // The real dialog is measured in its own font, so the expected rectangles below have to
        // use the units of that font and not the fixed 6 x 13.
        const DialogBaseUnits units = DialogUnitsFor(*t, DialogFont(*t));
        QVERIFY(units.x > 0 && units.y > units.x);
        auto* list = dlg.GetDlgItemAs<QTreeWidget>(IDC_TASK_LIST);
        QVERIFY(list);
        // The geometry is relative to the control's parent, so the menu bar's height does not
        // enter into it, while the size of the whole dialog below has to include it.
        QCOMPARE(list->geometry(), MapDialogRect(QRect(0, 165, 283, 68), units));
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        // The client area has the template's size; the menu bar sits above it.
        QVERIFY(dlg.GetMenu());
        QCOMPARE(dlg.size(), MapDialogRect(QRect(0, 0, 283, 253), units).size() +
                                 QSize(0, dlg.GetMenu()->height()));

        QVERIFY(dlg.GetDlgItemAs<QCalendarWidget>(IDC_CALENDAR));
        QVERIFY(dlg.GetDlgItemAs<QLabel>(IDC_CLOCK));
        QVERIFY(dlg.GetDlgItemAs<QListWidget>(IDC_ACTIVITY_LOG));
        auto* messages = dlg.GetDlgItemAs<QLabel>(IDC_SYSTEM_MESSAGES);
        QVERIFY(messages && (messages->alignment() & Qt::AlignHCenter));
        // The ampersands are part of the compared text: they mark the access keys, so moving or
        // dropping one fails the test.
        const std::pair<int, const char*> buttons[] = {
            {ID_HELP, "&Help"},         {IDC_TODAY, "&Today"},
            {IDC_DELETE, "Delete"},     {IDC_SUSPEND, "Suspend"},
            {IDC_STOP_ALL, "Stop all"}, {IDC_RESUME_ALL, "Resume all"},
            {IDC_SCHEDULE, "Schedule"}, {IDC_CLEAR_LOG, "Clear &log"},
            {IDC_EDIT, "Edit"},         {IDC_REFRESH, "Refresh"},
        };
        for (const auto& [id, text] : buttons) {
            auto* b = dlg.GetDlgItemAs<QPushButton>(id);
            // The ID goes into the failure message, because a bare check in a loop would not tell
            // which button is missing.
            QVERIFY2(b, QByteArray::number(id));
            QCOMPARE(b->text(), QString(text));
            QVERIFY(!b->isDefault());  // no default button: Enter means OK
        }
        // Fifteen controls are looked up by ID above, five on their own and ten buttons. The total
        // also catches one added or lost among the rest, and has to be changed along with the
        // template.
        QCOMPARE(int(t->controls.size()), 17);
    }

    void placeholderControlsCanBeReplaced() {
        CDialog dlg(IDD_VANTRELL_DIALOG);
        // Read before the swap, because afterwards the same ID finds the new label.
        const QRect where = dlg.GetDlgItem(IDC_CLOCK)->geometry();
        auto* clock = new QLabel("12:00:00");
        QCOMPARE(dlg.ReplaceDlgItem(IDC_CLOCK, clock), clock);
        QCOMPARE(dlg.GetDlgItem(IDC_CLOCK), clock);
        QCOMPARE(clock->geometry(), where);
        // The replacement follows the rule of the control it replaced.
        dlg.show();
        dlg.resize(dlg.size() + QSize(100, 50));
        // The dialog grew by 100 x 50, yet the clock moved 100 to the right, not down, and kept
        // its size: it holds to the top right corner.
        QCOMPARE(clock->geometry(), where.translated(100, 0));
    }

    // Every resizable dialog, grown well beyond its template: each control stays inside the
    // dialog, and controls that did not overlap at the template's size do not overlap then.
    void resizableDialogsKeepTheirControlsApart() {
        int resizable = 0;
        for (const DialogTemplate* t : AllDialogTemplates()) {
            const int id = t->id;
            if (!(t->style & Resizable)) continue;
            ++resizable;
            CDialog dlg(id);
            dlg.show();
            // The size at first showing is also the minimum, so the user cannot shrink the dialog
            // below its template and push controls together.
            QCOMPARE(dlg.minimumSize(), dlg.size());
            // Takes the last direct child widget as the client area that holds the controls. A
            // widget added to the dialog after it would be picked up instead, and the checks below
            // would then look at the wrong children.
            QWidget* client = dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last();
            // The geometry at the template's size is kept for each control, since both the check
            // against shrinking and the overlap check compare with it after the resize.
            std::vector<std::pair<QWidget*, QRect>> before;
            for (QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                before.push_back({w, w->geometry()});
            dlg.resize(dlg.size() + QSize(300, 200));
            for (auto& [w, old] : before) {
                QVERIFY2(client->rect().contains(w->geometry()), QByteArray::number(id));
                QVERIFY(w->width() >= old.width() && w->height() >= old.height());
            }
            for (std::size_t a = 0; a < before.size(); ++a)
                for (std::size_t b = a + 1; b < before.size(); ++b) {
                    auto [wa, ra] = before[a];
                    auto [wb, rb] = before[b];
                    // A group box encloses other controls, so overlap with one is expected. A pair
                    // that already overlapped before the resize is passed over too, which leaves
                    // the pairs that growth alone could have pushed together.
                    if (qobject_cast<QGroupBox*>(wa) || qobject_cast<QGroupBox*>(wb) ||
                        ra.intersects(rb))
                        continue;
                    QVERIFY2(!wa->geometry().intersects(wb->geometry()),
                             qPrintable(QString("dialog %1: %2 and %3")
                                            .arg(id)
                                            .arg(wa->metaObject()->className(),
                                                 wb->metaObject()->className())));
                }
        }
        // Without this count the loop would pass with nothing checked if the templates lost their
        // Resizable style.
        QVERIFY(resizable >= 2);  // the main window and the e-mail dialog

        // The e-mail dialog's message and both lists take the room.
        CDialog email(IDD_EMAIL);
        email.show();
        const QSize grow(200, 100);
        const QRect message = email.GetDlgItem(IDC_EMAIL_MESSAGE)->geometry(),
                    recipients = email.GetDlgItem(IDC_EMAIL_RECIPIENTS)->geometry(),
                    attachments = email.GetDlgItem(IDC_EMAIL_ATTACHMENTS)->geometry();
        email.resize(email.size() + grow);
        // Of the extra 200 x 100, the message takes half the width and the full height. The two
        // lists take the other half of the width and share the height, 50 each.
        QCOMPARE(email.GetDlgItem(IDC_EMAIL_MESSAGE)->size(), message.size() + QSize(100, 100));
        QCOMPARE(email.GetDlgItem(IDC_EMAIL_RECIPIENTS)->size(),
                 recipients.size() + QSize(100, 50));
        // The attachments list also moves, by 100 because the message beside it widened and by 50
        // because the recipients list grew taller.
        QCOMPARE(
            email.GetDlgItem(IDC_EMAIL_ATTACHMENTS)->geometry(),
            QRect(attachments.topLeft() + QPoint(100, 50), attachments.size() + QSize(100, 50)));
    }

    // Every line of the About box fits its one-line static: nothing is cut off or wrapped away.
    void aboutBoxLinesFit() {
        CDialog about(IDD_ABOUTBOX);
        const QList<QLabel*> labels = about.findChildren<QLabel*>();
        // The exact count keeps the loop below from passing on an empty list, and shows when a
        // line is added to the box.
        QCOMPARE(labels.size(), 2);
        for (QLabel* label : labels)
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
    }

    void mainMenuItemsAndIds() {
        // The pointers do not own their text: the expected rows point at literals, the actual ones
        // into the vector texts.
        struct Expected {
            const char* popup;
            const char* item;  // nullptr: separator
            int id;
        };
        const Expected expected[] = {
            {"&Options", "Save Activity Log", 32798},
            {"&Options", "Save Task List", 32799},
            {"&Options", nullptr, 0},
            {"&Options", "Run hidden in system tray", 32808},
            {"&Options", nullptr, 0},
            {"&Options", "Upcoming runs", 32830},
            {"&Options", nullptr, 0},
            {"&Options", "Exit Vantrell", 32800},
            {"&Configure", "Computer", 32802},
            {"&Configure", "Internet", 32801},
            {"&Utilities", "Alarms", 32780},
            {"&Utilities", "Reminders", 32781},
            {"&Programs", "Run programs or open files", 32782},
            {"&Internet", "Ftp Files", 32773},
            {"&Internet", "Download web page", 32777},
            {"&Internet", "Send Email", 32795},
            {"Micro&soft", "Excel ", 32778},
            {"Micro&soft", "Access", 32779},
            {"Micro&soft", "Word", 32784},
            {"Micro&soft", "PowerPoint", 32785},
            {"A&rchive", "Basic", 32786},
            {"A&rchive", "Advanced", 32789},
            {"&Help", "Vantrell Help", 32803},
            {"&Help", nullptr, 0},
            {"&Help", "Uninstall Vantrell", 32807},
            {"&Help", nullptr, 0},
            {"&Help", "About Vantrell", 32788},
        };
        TaskKinds();  // the kinds' items come from the kind table
        const MenuTemplate* menu = FindMenuTemplate(IDR_MAIN_MENU);
        QVERIFY(menu);
        std::vector<int> triggered;
        // The bar gets no parent, so this test owns it and deletes it at the end. The callback
        // records each command ID in the order in which it arrives.
        QMenuBar* bar = BuildMenuBar(*menu, nullptr, [&](int id) { triggered.push_back(id); });
        std::vector<Expected> actual;
        std::vector<std::string> texts;  // keeps the texts alive for the comparison
        // The rows in actual keep c_str() pointers into these strings, and a reallocation would
        // move the strings and leave the pointers dangling. The expected menu needs 30 entries, 8
        // popup titles and 22 item texts, so 64 leaves room. Raise it if the menu comes near that.
        texts.reserve(64);
        for (QAction* top : bar->actions()) {
            texts.push_back(top->text().toStdString());
            const char* popup = texts.back().c_str();
            for (QAction* a : top->menu()->actions()) {
                if (a->isSeparator()) {
                    actual.push_back({popup, nullptr, 0});
                    continue;
                }
                texts.push_back(a->text().toStdString());
                actual.push_back({popup, texts.back().c_str(), a->data().toInt()});
            }
        }
        // Compared before the loop, which indexes expected by the length of actual.
        QCOMPARE(actual.size(), std::size(expected));
        for (size_t i = 0; i < actual.size(); ++i) {
            // Converting to QString compares the characters and not the pointers. It also turns
            // the nullptr of a separator into a null string, so two separators compare equal.
            QCOMPARE(QString(actual[i].popup), QString(expected[i].popup));
            QCOMPARE(QString(actual[i].item), QString(expected[i].item));
            QCOMPARE(actual[i].id, expected[i].id);
        }
        FindMenuAction(*bar, 32800)->trigger();
        FindMenuAction(*bar, 32778)->trigger();
        QCOMPARE(triggered, (std::vector<int>{32800, 32778}));
        delete bar;
    }

    void menuItemsReachTheDialogsCommands() {
        CDialog dlg(IDD_VANTRELL_DIALOG);
        int contents = 0;
        dlg.OnCommand(ID_HELP_CONTENTS, [&] { ++contents; });
        FindMenuAction(*dlg.GetMenu(), ID_HELP_CONTENTS)->trigger();
        QCOMPARE(contents, 1);
        // No default button: Enter on the task list ends the run as OK, Escape as Cancel.
        WhenModal(IDD_VANTRELL_DIALOG, [](CDialog& d) {
            // These steps are handed over before DoModal is called, because that call does not
            // return until the dialog ends.
            d.GetDlgItem(IDC_TASK_LIST)->setFocus();
            QTest::keyClick(d.GetDlgItem(IDC_TASK_LIST), Qt::Key_Return);
        });
        QCOMPARE(dlg.DoModal(), IDOK);
        // The same dialog object is run a second time, so this also checks that the first result
        // does not carry over.
        WhenModal(IDD_VANTRELL_DIALOG, [](CDialog& d) {
            QTest::keyClick(d.GetDlgItem(IDC_ACTIVITY_LOG), Qt::Key_Escape);
        });
        QCOMPARE(dlg.DoModal(), IDCANCEL);
    }

    void stringTableAndIcon() {
        QCOMPARE(LoadResourceString(IDS_ABOUTBOX), "&About Vantrell...");
        // An ID that is not in the table gives an empty string, not an error.
        QCOMPARE(LoadResourceString(99999), "");
        const QIcon icon = LoadAppIcon();
        QVERIFY(!icon.isNull());
        // Both sizes have to be present as images of their own, so that neither is scaled from the
        // other.
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        QVERIFY(!icon.pixmap(32, 32).toImage().isNull());
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ResourcesTest)
#include "ui_resources_test.moc"
