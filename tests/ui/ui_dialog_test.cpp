// Modal runs, keys, commands, and the message-box and file-dialog hooks.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "DialogDriver.h"
#include "SingleLineValidator.h"
#include "TestDialog.h"

// Runs dialogs in their modal loops and checks what each leaves behind: the result code, the
// exchanged values, the commands sent and the boxes asked for. Because DoModal blocks, the modal
// tests first queue a callback with WhenModal; that callback acts as the user and has to bring
// about the end of the dialog, or the test would hang. MessageBoxScript and FileDialogScript
// objects supply answers and record requests where a test creates one. The two tests that need the
// real Qt boxes operate them from a zero timer instead.
class DialogTest : public QObject {
    Q_OBJECT

    static void BindTitleAndMinute(CTestDlg& dlg, std::string& title, int& minute) {
        // The exchange keeps references to the caller's title and minute, so both must stay alive
        // for as long as dlg can run an exchange.
        dlg.exchange = [&title, &minute](CDataExchange& dx) {
            DDX_Text(dx, kTitle, title);
            DDX_Text(dx, kMinute, minute);
            // The range check comes straight after the transfer of minute because it judges the
            // value just taken: 30 passes, 75 does not.
            DDV_MinMaxInt(dx, minute, 0, 59);
        };
    }

  private slots:
    void okButtonTakesTheFieldsAndEnds() {
        CTestDlg dlg;
        std::string title = "old";
        int minute = 1;
        BindTitleAndMinute(dlg, title, minute);
        // The callback must be queued before DoModal, which returns only when the dialog has
        // ended. The returned flag is checked afterwards, so a callback that never ran fails the
        // test.
        auto ran = WhenModal(9001, [](CDialog& d) {
            QCOMPARE(ItemText(d, kTitle), "old");  // OnInitDialog showed the members
            SetItemText(d, kTitle, "Backup");
            SetItemText(d, kMinute, "30");
            Click(d, IDOK);
        });
        QCOMPARE(dlg.DoModal(), IDOK);
        QVERIFY(*ran);
        QCOMPARE(title, "Backup");
        QCOMPARE(minute, 30);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(CDialog::ActiveModal(), nullptr);
    }

    // The pattern column picks the edit under test: "template" means the title field of a running
    // dialog, and other values become the pattern of a SingleLineValidator on a separate edit. The
    // cursor column says where the paste goes in.
    void singleLineEditsKeepTheFirstLineOfWhatIsPasted_data() {
        QTest::addColumn<QString>("pattern");  // "template": the dialog's own edit
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::newRow("URL with its line end") << "template"
                                               << "" << 0 << "http://example.org/a.html\n"
                                               << "http://example.org/a.html";
        QTest::newRow("Windows line end") << "template"
                                          << "" << 0 << "/home/kim/a.txt\r\n"
                                          << "/home/kim/a.txt";
        // The cursor at 1 stands between a and b. "X\nY" is cut to "X", which gives "aXb", and the
        // Y is dropped.
        QTest::newRow("into the middle") << "template"
                                         << "ab" << 1 << "X\nY"
                                         << "aXb";
        // The first line of this paste is empty, so nothing is inserted and "ab" stays.
        QTest::newRow("only a line end") << "template"
                                         << "ab" << 2 << "\n"
                                         << "ab";
        QTest::newRow("one line as it is") << "template"
                                           << "ab" << 2 << "cd"
                                           << "abcd";
        // The pattern accepts digits only, so "42\n" can be taken only if the line end goes before
        // the pattern is applied.
        QTest::newRow("number field") << "[0-9]*"
                                      << "" << 0 << "42\n"
                                      << "42";
        // This pattern accepts line breaks too, so the cut cannot come from it. The whole paste
        // has eight characters, over the limit of five, and fits only once it is cut to the three
        // of "Zoë".
        QTest::newRow("limited field") << "[\\s\\S]{0,5}"
                                       << "" << 0 << "Zoë\nmore"
                                       << "Zoë";
        // After the cut, "abcd" and "xyz" would make seven characters. The whole insertion is
        // refused; it is not shortened to "abcdx".
        QTest::newRow("limit still holds") << "[\\s\\S]{0,5}"
                                           << "abcd" << 4 << "xyz\n"
                                           << "abcd";
    }

    void singleLineEditsKeepTheFirstLineOfWhatIsPasted() {
        QFETCH(QString, pattern);
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        // QVERIFY and QCOMPARE return from this lambda only. After a failure the dialog callback
        // below therefore still reaches its Cancel click, and DoModal can return.
        auto check = [&](QLineEdit* edit) {
            QVERIFY(edit);
            edit->setText(before);
            edit->setCursorPosition(cursor);
            QApplication::clipboard()->setText(pasted);
            // The text goes in by clipboard and key press so that it takes the edit's own paste
            // handling, not setText.
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(edit->text(), after);
            // Dropped text is cut the same way.
            edit->setText(before);
            QMimeData dropped;
            dropped.setText(pasted);
            // The drop point lies two pixels inside the right edge at half height, so the text
            // lands by position and not at the cursor set earlier.
            QDropEvent drop(QPointF(edit->width() - 2, edit->height() / 2.0), Qt::CopyAction,
                            &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &drop);
            // Only the absence of line breaks is checked, because the drop position can give
            // another text than the paste: in the "into the middle" row a drop after the end would
            // give "abX", not "aXb".
            QVERIFY(!edit->text().contains('\n') && !edit->text().contains('\r'));
        };
        if (pattern != "template") {
            QLineEdit edit;
            // The edit is the validator's parent and deletes it when it goes out of scope.
            edit.setValidator(new SingleLineValidator(pattern, &edit));
            check(&edit);
            return;
        }
        CTestDlg dlg;
        auto ran = WhenModal(9001, [&](CDialog& d) {
            check(d.GetDlgItemAs<QLineEdit>(kTitle));
            Click(d, IDCANCEL);
        });
        dlg.DoModal();
        QVERIFY(*ran);
    }

    void aStoredTextWithALineBreakShowsWhatIsTaken() {
        // The field cannot show a second line; what it shows is what the exchange takes.
        CTestDlg dlg;
        std::string title = "two\nlines", taken;
        dlg.exchange = [&](CDataExchange& dx) {
            // The direction chooses the variable: title fills the field on opening, and taken
            // receives it on saving. With one variable for both, the test could not tell the
            // stored text from the text read back.
            DDX_Text(dx, kTitle, dx.m_bSaveAndValidate ? taken : title);
        };
        auto ran = WhenModal(9001, [&](CDialog& d) {
            QCOMPARE(ItemText(d, kTitle), "two");
            Click(d, IDOK);
        });
        dlg.DoModal();
        QVERIFY(*ran);
        QCOMPARE(taken, "two");
    }

    void enterWithoutDefaultButtonIsOkAndFailedCheckKeepsDialogOpen() {
        CTestDlg dlg;
        std::string title;
        int minute = 0;
        BindTitleAndMinute(dlg, title, minute);
        // The script must exist before DoModal, since the failed range check asks for a message
        // box while the dialog is running.
        MessageBoxScript boxes;
        bool stillOpen = false;
        WhenModal(9001, [&](CDialog& d) {
            // 75 lies outside 0 to 59, so the first Enter produces one message box and leaves the
            // dialog running. The second Enter, with 15, passes and ends it with IDOK.
            SetItemText(d, kMinute, "75");
            auto* edit = d.GetDlgItemAs<QLineEdit>(kMinute);
            QTest::keyClick(edit, Qt::Key_Return);
            // The state is recorded here because it exists only while the dialog runs. After a
            // failed check the field must have the focus with its whole text selected, ready to be
            // typed over.
            stillOpen =
                d.IsRunningModal() && d.focusWidget() == edit && edit->selectedText() == "75";
            SetItemText(d, kMinute, "15");
            // Key_Enter is the keypad key and Key_Return the main one, so the two presses cover
            // both.
            QTest::keyClick(edit, Qt::Key_Enter);
        });
        QCOMPARE(dlg.DoModal(), IDOK);
        QVERIFY(stillOpen);
        QCOMPARE(boxes.Texts(),
                 std::vector<std::string>{"Please enter an integer between 0 and 59."});
        QCOMPARE(minute, 15);
    }

    void escapeAndCloseBoxCancelWithoutTakingFields() {
        // One pass cancels with the Escape key and the other by closing the window. Both must end
        // with IDCANCEL and skip the saving exchange, so the typed "changed" never reaches title.
        for (bool closeBox : {false, true}) {
            CTestDlg dlg;
            std::string title = "kept";
            int minute = 3;
            BindTitleAndMinute(dlg, title, minute);
            WhenModal(9001, [closeBox](CDialog& d) {
                SetItemText(d, kTitle, "changed");
                if (closeBox)
                    d.close();
                else
                    QTest::keyClick(d.GetDlgItem(kTitle), Qt::Key_Escape);
            });
            QCOMPARE(dlg.DoModal(), IDCANCEL);
            QCOMPARE(title, "kept");
        }
    }

    void cancelCommandCanBeTakenOver() {
        CTestDlg dlg;
        int cancels = 0;
        // A handler for IDCANCEL replaces the default ending, so the dialog stays until the
        // handler calls EndDialog. Escape makes the count 1 and changes nothing else; the Cancel
        // click makes it 2 and ends the dialog with 42.
        dlg.OnCommand(IDCANCEL, [&] {
            if (++cancels == 2) dlg.EndDialog(42);
        });
        WhenModal(9001, [](CDialog& d) {
            QTest::keyClick(&d, Qt::Key_Escape);  // handled, dialog stays
            QVERIFY(d.IsRunningModal());
            Click(d, IDCANCEL);
        });
        QCOMPARE(dlg.DoModal(), 42);
        QCOMPARE(cancels, 2);
    }

    void enterPressesFocusedThenDefaultButton() {
        CTestDlg dlg(kDefaultButtonTemplate);
        std::vector<int> commands;
        dlg.OnCommand(kDefault, [&] { commands.push_back(kDefault); });
        dlg.OnCommand(kOther2, [&] { commands.push_back(kOther2); });
        // IDOK is recorded as well, so that an Enter falling through to it would show up as an
        // extra entry in the list.
        dlg.OnCommand(IDOK, [&] { commands.push_back(IDOK); });
        // The dialog is only shown, not run modally; commands reach their handlers without a modal
        // loop.
        dlg.show();
        // Three presses give two commands: from the title field Enter reaches kDefault, on the
        // focused kOther2 it presses that button, and with kDefault disabled it does nothing, not
        // even IDOK.
        QTest::keyClick(dlg.GetDlgItem(kTitle), Qt::Key_Return);
        dlg.GetDlgItem(kOther2)->setFocus();
        QTest::keyClick(dlg.GetDlgItem(kOther2), Qt::Key_Return);
        dlg.GetDlgItem(kDefault)->setEnabled(false);
        dlg.GetDlgItem(kTitle)->setFocus();
        QTest::keyClick(dlg.GetDlgItem(kTitle), Qt::Key_Return);  // disabled default: nothing
        QCOMPARE(commands, (std::vector<int>{kDefault, kOther2}));
    }

    void drivesNestedModalDialogsAndTheirMessageBoxes() {
        CTestDlg outer;
        CTestDlg inner(kInnerTemplate, &outer);
        std::string innerTitle;
        inner.exchange = [&](CDataExchange& dx) { DDX_Text(dx, kTitle, innerTitle); };
        int innerResult = 0;
        int answer = 0;
        // This handler runs inside the outer dialog's loop and starts a second loop for the inner
        // one. The question box follows only after the inner dialog has ended, and EndDialog then
        // lets the outer DoModal return.
        outer.OnCommand(kOpenInner, [&] {
            innerResult = inner.DoModal();
            answer = outer.MessageBox("Keep it?", "Question", MB_YESNO | MB_ICONQUESTION);
            outer.EndDialog(IDOK);
        });
        MessageBoxScript boxes;
        // The answer is queued in advance because MessageBox needs it while the callbacks are
        // still running.
        boxes.Answer(IDNO);
        auto ranOuter = WhenModal(9001, [](CDialog& d) {
            // The inner callback must be queued before the click on kOpenInner, because that click
            // runs the handler, which blocks in inner.DoModal.
            WhenModal(9002, [](CDialog& in) {
                QCOMPARE(CDialog::ActiveModal(), &in);
                SetItemText(in, kTitle, "from the test");
                Click(in, IDOK);
            });
            Click(d, kOpenInner);
        });
        QCOMPARE(outer.DoModal(), IDOK);
        QVERIFY(*ranOuter);
        QCOMPARE(innerResult, IDOK);
        QCOMPARE(innerTitle, "from the test");
        QCOMPARE(answer, IDNO);
        QCOMPARE(boxes.shown.size(), size_t(1));
        QCOMPARE(boxes.shown[0].caption, "Question");
        QCOMPARE(boxes.shown[0].type, MB_YESNO | MB_ICONQUESTION);
    }

    void eachOpeningStartsFromTheTemplate() {
        CTestDlg dlg;
        WhenModal(9001, [](CDialog& d) {
            // The first run changes a control's state and a list's contents. In the second run the
            // field must be enabled and the combo box back to three entries, so neither change
            // survives on the reused dialog object.
            d.GetDlgItem(kTitle)->setEnabled(false);
            d.GetDlgItemAs<QComboBox>(kCombo)->addItem("extra");
            d.EndDialog(IDOK);
        });
        dlg.DoModal();
        WhenModal(9001, [](CDialog& d) {
            QVERIFY(IsEnabled(d, kTitle));
            QCOMPARE(d.GetDlgItemAs<QComboBox>(kCombo)->count(), 3);
            d.EndDialog(IDOK);
        });
        dlg.DoModal();
        // Initialisation must have run once for each opening, twice in all.
        QCOMPARE(dlg.initCalls, 2);
    }

    void endDialogDuringStartUpOrWhileHidden() {
        CTestDlg dlg;
        // EndDialog is called here during initialisation, and its value 7 must still become the
        // result of DoModal.
        dlg.init = [](CTestDlg& d) { d.EndDialog(7); };
        QCOMPARE(dlg.DoModal(), 7);  // returns at once, the dialog never shows

        CTestDlg tray;
        WhenModal(9001, [](CDialog& d) {
            d.hide();  // the main window hidden in the system tray keeps running
            // The timer fires from the running loop after the dialog is hidden. IDOK can therefore
            // come back only if hiding did not end the loop. With d as the context object, the
            // timer is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, &d, [&d] { d.EndDialog(IDOK); });
        });
        QCOMPARE(tray.DoModal(), IDOK);
    }

    void radioAndCheckClicksSendTheirCommands() {
        CTestDlg dlg;
        std::vector<int> commands;
        for (int id : {int(kRadioA1), int(kFlag)})
            dlg.OnCommand(id, [&commands, id] { commands.push_back(id); });
        Click(dlg, kRadioA1);
        Click(dlg, kFlag);
        QCOMPARE(commands, (std::vector<int>{kRadioA1, kFlag}));
    }

    void messageBoxCaptionsAndAnswers() {
        MessageBoxScript boxes;
        // Only one answer is queued. The first box takes it, and the second falls back to the
        // default, which is IDYES for MB_YESNO.
        boxes.Answer(IDCANCEL);
        QCOMPARE(AfxMessageBox("Saved.", MB_OKCANCEL), IDCANCEL);
        QCOMPARE(AfxMessageBox("Again?", MB_YESNO), IDYES);  // the default answer
        AfxSetAppName("Other");
        AfxMessageBox("Renamed.");
        // The application name is shared by the whole program, so it is put back before the last
        // box here and for the later tests that expect "Vantrell" as the caption.
        AfxSetAppName("Vantrell");
        CTestDlg dlg;
        // A dialog's MessageBox without a caption uses the application name too, not the dialog's
        // own title.
        dlg.MessageBox("From a dialog");
        QCOMPARE(boxes.Texts(),
                 (std::vector<std::string>{"Saved.", "Again?", "Renamed.", "From a dialog"}));
        QCOMPARE(boxes.shown[0].caption, "Vantrell");
        QCOMPARE(boxes.shown[2].caption, "Other");
        QCOMPARE(boxes.shown[3].caption, "Vantrell");
    }

    void realMessageBoxReturnsTheClickedButton() {
        QString caption, text;
        // AfxMessageBox blocks in the box's own event loop, where this timer fires. The captured
        // locals are still alive then, and the click on No is what lets the call return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            box->button(QMessageBox::No)->click();
        });
        QCOMPARE(AfxMessageBox("Delete it?", MB_YESNO), IDNO);
        QCOMPARE(caption, "Vantrell");
        QCOMPARE(text, "Delete it?");
    }

    void fileDialogHook() {
        FileDialogScript files;
        // Choices are used in order, one for each DoModal: first a path, then nothing, which
        // stands for a cancelled dialog.
        files.Choose("/data/reports/March report.txt");
        files.Choose(std::nullopt);
        CFileDialog dlg(true, ".Exe", "", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                        "All Files *.*|*.*||");
        dlg.m_title = "File Name";
        QCOMPARE(dlg.DoModal(), IDOK);
        QCOMPARE(dlg.GetPathName(), "/data/reports/March report.txt");
        QCOMPARE(dlg.GetFileName(), "March report.txt");
        // The name is split at its dot: "March report.txt" has the title "March report" and the
        // extension "txt". The default extension is not added to a name that has one.
        QCOMPARE(dlg.GetFileExt(), "txt");
        QCOMPARE(dlg.GetFileTitle(), "March report");
        QCOMPARE(dlg.DoModal(), IDCANCEL);
        // A cancelled run must not leave the path of the earlier successful run behind.
        QCOMPARE(dlg.GetPathName(), "");
        QCOMPARE(files.requests.size(), size_t(2));
        QCOMPARE(files.requests[0].title, "File Name");
        QCOMPARE(files.requests[0].defaultExt, ".Exe");
        QCOMPARE(files.requests[0].flags, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
        QVERIFY(files.requests[0].open);
    }

    // The real dialog: it starts in the home directory, and its "Programs" entry lists the
    // directories and the files the user may run, whatever their names; "All Files" lists all.
    void theProgramsFilterListsExecutableFiles() {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        // HOME belongs to the whole process and must be set before the dialog opens, since the
        // dialog starts there.
        qputenv("HOME", home.path().toUtf8());
        auto make = [&](const QString& name, QFile::Permissions permissions) {
            QFile f(home.path() + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            QVERIFY(f.setPermissions(permissions));
        };
        // The names and permissions are crossed on purpose: one program has an extension and one
        // has none, while notes.txt cannot be run. With the directory bin, the programs filter
        // must list three entries and the other filter four.
        make("backup.sh", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        make("libreoffice", QFile::ReadOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        make("notes.txt", QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(QDir(home.path()).mkdir("bin"));

        QStringList programs, all, caption;
        QString start;
        QTimer::singleShot(0, [&] {
            QFileDialog* dialog = nullptr;
            // The dialog may not be up when the timer fires, so this polls until it is the active
            // modal widget. The extra parentheses keep the assignment a single condition.
            QTRY_VERIFY((dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())));
            // The view is found by the object name it has in Qt's own file dialog; a native dialog
            // would have no such child.
            auto* view = dialog->findChild<QListView*>("listView");
            QVERIFY(view);
            auto listed = [view] {
                QStringList names;
                for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i)
                    names << view->model()->index(i, 0, view->rootIndex()).data().toString();
                // The names are sorted so that the comparison does not depend on the order in
                // which the view lists them.
                names.sort();
                return names;
            };
            start = dialog->directory().absolutePath();
            caption = dialog->nameFilters();
            // The file system model fills in the background, so the count is awaited before the
            // names are read.
            QTRY_COMPARE(listed().size(), 3);
            programs = listed();
            dialog->selectNameFilter(dialog->nameFilters().value(1));
            // selectNameFilter does not emit filterSelected, which a user's choice does, so the
            // signal is emitted by hand.
            emit dialog->filterSelected(dialog->nameFilters().value(1));
            QTRY_COMPARE(listed().size(), 4);
            all = listed();
            dialog->reject();
        });
        CFileDialog dlg(true, ".Exe", "", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                        std::string("Programs (all executable files)|") + kExecutableFiles +
                            "|All Files *.*|*.*||");
        QCOMPARE(dlg.DoModal(), IDCANCEL);
        // HOME is restored before the comparisons, because a failing QCOMPARE returns from the
        // test at once.
        qputenv("HOME", oldHome);
        QCOMPARE(start, QDir(home.path()).absolutePath());
        // The programs entry reaches Qt with the pattern "*", so the pattern alone does not keep
        // notes.txt out of the list.
        QCOMPARE(caption.value(0), "Programs (all executable files) (*)");
        QCOMPARE(programs, (QStringList{"backup.sh", "bin", "libreoffice"}));
        QCOMPARE(all, (QStringList{"backup.sh", "bin", "libreoffice", "notes.txt"}));
    }

    void fileFiltersForQt() {
        QCOMPARE(QtNameFilters("All Files *.*|*.*||"), "All Files *.* (*)");
        // Labels and patterns alternate between the bars. Each pair becomes "label (patterns)", a
        // semicolon inside a pattern becomes a space, and pairs are joined by ";;".
        QCOMPARE(QtNameFilters("Text|*.txt;*.log|All|*.*||"), "Text (*.txt *.log);;All (*)");
        QCOMPARE(QtNameFilters(""), "");
    }
};

QTEST_MAIN(DialogTest)
#include "ui_dialog_test.moc"
