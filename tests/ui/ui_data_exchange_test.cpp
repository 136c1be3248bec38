// Data exchange both ways and the standard input checks with their messages, focus and selection.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

#include "DialogDriver.h"
#include "TestDialog.h"

// Binds a Form to a CTestDlg and sends values through it in both directions. OnInitDialog() and
// UpdateData(false) show the members in the controls, UpdateData(true) reads the controls back and
// runs the checks. The exchange goes through the fields in the order of Bind(), and the tests of
// failing input depend on that order: title, then minute, then other. A MessageBoxScript records
// the messages that the checks bring up.
class DataExchangeTest : public QObject {
    Q_OBJECT

    // The members of the form and the exchange that binds them, with the usual checks.
    struct Form {
        std::string title, notes;
        // For the radio groups and the lists -1 means that nothing is chosen; otherwise the value
        // is an index from 0.
        int minute = 0, other = 0, flag = 0, radioA = -1, radioB = -1, combo = -1, list = -1;

        void Bind(CTestDlg& dlg) {
            // The lambda holds a pointer to this Form, so the Form must stay where it is as long
            // as the dialog exchanges data. Each DDV check follows the DDX line of its field,
            // because a failed check puts the focus on the field exchanged last.
            dlg.exchange = [this](CDataExchange& dx) {
                DDX_Text(dx, kTitle, title);
                DDV_MaxChars(dx, title, 5);
                DDX_Text(dx, kMinute, minute);
                DDV_MinMaxInt(dx, minute, 0, 59);
                DDX_Text(dx, kOther, other);
                DDX_Check(dx, kFlag, flag);
                DDX_Radio(dx, kRadioA0, radioA);
                DDX_Radio(dx, kRadioB0, radioB);
                DDX_CBIndex(dx, kCombo, combo);
                DDX_LBIndex(dx, kList, list);
                DDX_Text(dx, kNotes, notes);
            };
        }
    };

    // Saving with one field's text changed: the message shown, or none.
    struct SaveResult {
        bool ok;
        std::vector<MessageBoxRequest> messages;
    };

  private slots:
    void roundTripBothWays() {
        CTestDlg dlg;
        Form f;
        f.Bind(dlg);
        f.title = "Zür✓";  // 4 characters, 7 bytes
        f.minute = 42;
        f.other = -7;
        f.flag = 1;
        f.radioA = 2;
        f.radioB = -1;
        f.combo = 1;
        f.list = 2;
        f.notes = "line one\nline two";
        QVERIFY(dlg.OnInitDialog());

        QCOMPARE(dlg.GetDlgItemAs<QLineEdit>(kTitle)->text(), QString::fromUtf8("Zür✓"));
        QCOMPARE(ItemText(dlg, kMinute), "42");
        QCOMPARE(ItemText(dlg, kOther), "-7");
        QVERIFY(IsChecked(dlg, kFlag));
        QVERIFY(IsChecked(dlg, kRadioA2) && !IsChecked(dlg, kRadioA0) && !IsChecked(dlg, kRadioA1));
        QVERIFY(!IsChecked(dlg, kRadioB0) && !IsChecked(dlg, kRadioB1));
        QCOMPARE(ItemText(dlg, kCombo), "Hour");
        QCOMPARE(dlg.GetDlgItemAs<QPlainTextEdit>(kNotes)->toPlainText(), "line one\nline two");

        // The user changes every control; saving brings each change into its member.
        SetItemText(dlg, kTitle, "ab");
        // Blanks around a number and a leading plus sign are accepted: " 7 " is read as 7 and
        // "+12" as 12.
        SetItemText(dlg, kMinute, " 7 ");
        SetItemText(dlg, kOther, "+12");
        // The flag was loaded as 1, so this click clears it.
        Click(dlg, kFlag);
        Click(dlg, kRadioA0);
        Click(dlg, kRadioB1);
        SelectIndex(dlg, kCombo, 2);
        SelectIndex(dlg, kList, 0);
        SetItemText(dlg, kNotes, "über");
        MessageBoxScript boxes;
        QVERIFY(dlg.UpdateData(true));
        QVERIFY(boxes.shown.empty());
        QCOMPARE(f.title, "ab");
        QCOMPARE(f.minute, 7);
        QCOMPARE(f.other, 12);
        QCOMPARE(f.flag, 0);
        QCOMPARE(f.radioA, 0);
        QCOMPARE(f.radioB, 1);
        QCOMPARE(f.combo, 2);
        QCOMPARE(f.list, 0);
        QCOMPARE(f.notes, "über");

        // Radio groups are independent, and a group can be emptied again.
        QVERIFY(IsChecked(dlg, kRadioA0) && IsChecked(dlg, kRadioB1));
        f.radioA = -1;
        f.list = -1;
        f.combo = -1;
        QVERIFY(dlg.UpdateData(false));
        // B1 stays checked because radioB got 1 from the save above; only group A was set to -1.
        QVERIFY(!IsChecked(dlg, kRadioA0) && IsChecked(dlg, kRadioB1));
        QVERIFY(dlg.UpdateData(true));
        QCOMPARE(f.radioA, -1);
        QCOMPARE(f.list, -1);
        QCOMPARE(f.combo, -1);
    }

    // The checks act on saving alone. A stored value outside the limits, such as minute 99, is
    // shown without a message, so the user can see and correct it.
    void loadingDoesNotCheck() {
        CTestDlg dlg;
        Form f;
        f.Bind(dlg);
        f.title = "far too long for five";
        f.minute = 99;
        MessageBoxScript boxes;
        QVERIFY(dlg.OnInitDialog());
        QVERIFY(boxes.shown.empty());
        QCOMPARE(ItemText(dlg, kMinute), "99");
    }

    void failedCheck_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: accepted

        const QString integer = "Please enter an integer.";
        const QString range = "Please enter an integer between 0 and 59.";
        const QString chars = "Please enter no more than 5 characters.";
        QTest::newRow("empty") << int(kMinute) << "" << integer;
        QTest::newRow("letters") << int(kMinute) << "abc" << integer;
        QTest::newRow("trailing junk") << int(kMinute) << "12x" << integer;
        QTest::newRow("sign only") << int(kMinute) << "-" << integer;
        QTest::newRow("decimal") << int(kMinute) << "1.5" << integer;
        // Larger than an int can hold (2147483647), so it counts as no integer and gets that
        // message, not the one about the range.
        QTest::newRow("beyond int") << int(kMinute) << "99999999999" << integer;
        QTest::newRow("blanks around") << int(kMinute) << "  59 "
                                       << "";
        // Reads well as an integer and fails only in the second check, hence the other message.
        QTest::newRow("below range") << int(kMinute) << "-1" << range;
        QTest::newRow("above range") << int(kMinute) << "60" << range;
        QTest::newRow("lowest") << int(kMinute) << "0"
                                << "";
        // Each é takes two bytes in UTF-8. The limit counts characters, so five of them pass with
        // ten bytes, and the sixth in the next row is too many.
        QTest::newRow("five characters, ten bytes") << int(kTitle) << "ééééé"
                                                    << "";
        QTest::newRow("six characters") << int(kTitle) << "éééééé" << chars;
        QTest::newRow("six ascii") << int(kTitle) << "abcdef" << chars;
    }

    // Runs once for each row above. The field kOther comes after both tested fields in the
    // exchange and serves as a marker: its member goes from 5 to 77 only if the exchange got past
    // the check.
    void failedCheck() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);

        CTestDlg dlg;
        Form f;
        f.Bind(dlg);
        f.other = 5;
        dlg.OnInitDialog();
        dlg.show();
        SetItemText(dlg, kOther, "77");
        SetItemText(dlg, field, text.toStdString());

        MessageBoxScript boxes;
        const bool ok = dlg.UpdateData(true);
        if (message.isEmpty()) {
            QVERIFY(ok);
            QVERIFY(boxes.shown.empty());
            QCOMPARE(f.other, 77);
            return;
        }
        QVERIFY(!ok);
        QCOMPARE(boxes.shown.size(), size_t(1));
        QCOMPARE(QString::fromStdString(boxes.shown[0].text), message);
        QCOMPARE(boxes.shown[0].caption, "Vantrell");
        // The focus is on the field, with its whole text selected ...
        auto* edit = dlg.GetDlgItemAs<QLineEdit>(field);
        QCOMPARE(dlg.focusWidget(), edit);
        QCOMPARE(edit->selectedText(), text);
        // ... and the exchange stopped there: the field after it kept its member.
        QCOMPARE(f.other, 5);
    }

    // A failed save does not take back what was read before it: the title is already "abc" when
    // the minute "x" stops the exchange.
    void fieldsBeforeTheFailureAreTaken() {
        CTestDlg dlg;
        Form f;
        f.Bind(dlg);
        dlg.OnInitDialog();
        SetItemText(dlg, kTitle, "abc");
        SetItemText(dlg, kMinute, "x");
        MessageBoxScript boxes;
        QVERIFY(!dlg.UpdateData(true));
        QCOMPARE(f.title, "abc");
    }

    void comboStringSelectsByPrefix() {
        CTestDlg dlg;
        std::string unit;
        dlg.exchange = [&](CDataExchange& dx) { DDX_CBString(dx, kCombo, unit); };
        // The start of an entry is enough and case does not matter: "ho" selects "Hour".
        unit = "ho";
        dlg.OnInitDialog();
        QCOMPARE(ItemText(dlg, kCombo), "Hour");
        // No entry begins with "Week", so loading it clears the selection. Saving then gives an
        // empty string, neither "Week" nor the earlier "Hour".
        unit = "Week";
        QVERIFY(dlg.UpdateData(false));
        QVERIFY(dlg.UpdateData(true));
        QCOMPARE(unit, "");
        SelectIndex(dlg, kCombo, 2);
        QVERIFY(dlg.UpdateData(true));
        QCOMPARE(unit, "Day");
    }

    void controlBinding() {
        CTestDlg dlg;
        QListWidget* list = nullptr;
        // Sets the pointer to the dialog's own widget, the same one that GetDlgItem() returns, so
        // it must not be used after the dialog is gone.
        dlg.exchange = [&](CDataExchange& dx) { DDX_Control(dx, kList, list); };
        dlg.OnInitDialog();
        QCOMPARE(list, dlg.GetDlgItem(kList));
    }
};

QTEST_MAIN(DataExchangeTest)
#include "ui_data_exchange_test.moc"
