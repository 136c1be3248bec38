// The six office kinds as real dialogs on the offscreen platform: their argument strings, stored
// columns, openings and buttons (their runs are in office_run_test.cpp).
#include "OfficeTestFixture.h"

// Feeds fixed inputs to dialogs obtained from Make by kind name and compares the resulting
// strings, columns and control states exactly. A slot ending in _data fills the table for the slot
// of the same name, which QtTest then calls once per row. The first tests call BuildArgs,
// WriteTaskColumns and LoadTaskColumns directly; the later ones open the dialog through Run and
// work its controls from a callback, then check the members left behind. Members are often seeded
// with leftovers such as "earlier" or "old", so that a value which should be replaced or kept can
// be told from one never touched.
class OfficeTest : public OfficeFixture {
    Q_OBJECT

  private slots:
    // QtTest calls this before each data row as well as before each plain test, and cleanup after
    // each, so no row inherits the fixture state of the row before.
    void init() { SetUpBase(); }
    void cleanup() { TearDownBase(); }

    // ---- argument strings ----

    void buildArgs_data() {
        // The values streamed into each row must follow the order and types of these columns;
        // string literals are accepted for QString columns.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("doc");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("macro");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("storedOption");
        // The column is compared just for dialogs that are a CDdeMacroDlg, so the empty string in
        // the Access, Word and PowerPoint rows is a filler.
        QTest::addColumn<QString>("docName");  // Excel and Lotus kinds; "earlier" = unchanged
        // The space in the path shows why the expected arguments wrap it in quotes: unquoted, it
        // would split into two arguments.
        const QString d = "/data/my db.mdb";
        // The macro name is filled in but option 0 keeps it out of the arguments.
        QTest::newRow("Access none") << "Access" << d << 0 << "M"
                                     << "\"" + d + "\""
                                     << "0"
                                     << "";
        QTest::newRow("Access macro") << "Access" << d << 1 << "M"
                                      << "\"" + d + "\" /x M"
                                      << "1"
                                      << "";
        // An empty macro doesn't drop the switch: the result still ends in "/x" and a space.
        QTest::newRow("Access empty macro") << "Access" << d << 1 << ""
                                            << "\"" + d + "\" /x "
                                            << "1"
                                            << "";
        // Options 2 and 3 each add their own switch, and the macro name "M" is left out.
        QTest::newRow("Access compact") << "Access" << d << 2 << "M"
                                        << "\"" + d + "\" /compact"
                                        << "2"
                                        << "";
        QTest::newRow("Access repair") << "Access" << d << 3 << ""
                                       << "\"" + d + "\" /repair"
                                       << "3"
                                       << "";
        // Without a database the whole argument string is empty, switch included, which also
        // proves that the seeded "earlier" is cleared. The chosen option is still stored as "2".
        QTest::newRow("Access no database") << "Access"
                                            << "" << 2 << "M"
                                            << ""
                                            << "2"
                                            << "";
        // For this kind the macro never enters the arguments, which stay the quoted path with or
        // without it. What option 1 adds is the document name, the part after the last separator:
        // "/data/book.xls" gives "book.xls".
        QTest::newRow("Excel macro") << "Excel"
                                     << "/data/book.xls" << 1 << "Update"
                                     << "\"/data/book.xls\""
                                     << "1"
                                     << "book.xls";
        // With no separator in the path, the whole string serves as the document name.
        QTest::newRow("Excel no separator") << "Excel"
                                            << "book.xls" << 1 << "Update"
                                            << "\"book.xls\""
                                            << "1"
                                            << "book.xls";
        // With option 0 the document name is not recomputed, so the value seeded by buildArgs
        // survives.
        QTest::newRow("Excel none") << "Excel"
                                    << "/data/book.xls" << 0 << "Update"
                                    << "\"/data/book.xls\""
                                    << "0"
                                    << "earlier";
        // Option 1 without a workbook leaves the old document name alone but still stores "1"; the
        // Lotus kinds store "0" in the same case.
        QTest::newRow("Excel no workbook") << "Excel"
                                           << "" << 1 << "Update"
                                           << ""
                                           << "1"
                                           << "earlier";
        // The macro name follows /m with no space, unlike the Access form "/x M".
        QTest::newRow("Word macro") << "Word"
                                    << "/d/a.doc" << 1 << "M"
                                    << "\"/d/a.doc\" /mM"
                                    << "1"
                                    << "";
        // An empty macro leaves a bare /m after the document.
        QTest::newRow("Word empty macro") << "Word"
                                          << "/d/a.doc" << 1 << ""
                                          << "\"/d/a.doc\" /m"
                                          << "1"
                                          << "";
        QTest::newRow("Word none") << "Word"
                                   << "/d/a.doc" << 0 << "M"
                                   << "\"/d/a.doc\""
                                   << "0"
                                   << "";
        QTest::newRow("Word no document") << "Word"
                                          << "" << 1 << "M"
                                          << ""
                                          << "1"
                                          << "";
        // The switch comes before the file here, and the print form begins with a space while the
        // slide show form below does not. The comparison is exact, so both spellings are fixed by
        // these rows.
        QTest::newRow("PowerPoint print") << "PowerPoint"
                                          << "/p/s.ppt" << 1 << ""
                                          << " /p \"/p/s.ppt\""
                                          << "1"
                                          << "";
        QTest::newRow("PowerPoint show") << "PowerPoint"
                                         << "/p/s.ppt" << 2 << ""
                                         << "/s \"/p/s.ppt\""
                                         << "2"
                                         << "";
        QTest::newRow("PowerPoint none") << "PowerPoint"
                                         << "/p/s.ppt" << 0 << ""
                                         << "\"/p/s.ppt\""
                                         << "0"
                                         << "";
        // No presentation means no arguments at all, not a lone "/s", yet the option is kept.
        QTest::newRow("PowerPoint no file") << "PowerPoint"
                                            << "" << 2 << ""
                                            << ""
                                            << "2"
                                            << "";
        // Works as for Excel: the path alone is passed, and "budget.123" is taken from its end as
        // the document name.
        QTest::newRow("Lotus123 macro") << "Lotus123"
                                        << "/sheets/budget.123" << 1 << "Recalc"
                                        << "\"/sheets/budget.123\""
                                        << "1"
                                        << "budget.123";
        QTest::newRow("Lotus123 none") << "Lotus123"
                                       << "/sheets/budget.123" << 0 << "Recalc"
                                       << "\"/sheets/budget.123\""
                                       << "0"
                                       << "earlier";
        // Without a file the stored option falls back from 1 to "0", where Excel, Word, Access and
        // PowerPoint keep the option chosen.
        QTest::newRow("Lotus123 no file") << "Lotus123"
                                          << "" << 1 << "Recalc"
                                          << ""
                                          << "0"
                                          << "earlier";
        QTest::newRow("WordPro macro") << "WordPro"
                                       << "/docs/letter.lwp" << 1 << "Mailmerge"
                                       << "\"/docs/letter.lwp\""
                                       << "1"
                                       << "letter.lwp";
        QTest::newRow("WordPro no file") << "WordPro"
                                         << "" << 1 << "Fmt"
                                         << ""
                                         << "0"
                                         << "earlier";
    }

    void buildArgs() {
        QFETCH(QString, kind);
        QFETCH(QString, doc);
        QFETCH(int, option);
        QFETCH(QString, macro);
        QFETCH(QString, args);
        QFETCH(QString, storedOption);
        QFETCH(QString, docName);
        // Make returns the dialog as its base type; the cast gives null for kinds without a
        // document name, and both uses of dde below are guarded for that.
        auto dlg = Make(kind.toStdString());
        auto* dde = dynamic_cast<CDdeMacroDlg*>(dlg.get());
        if (dde) dde->m_strDocName = "earlier";
        // Overwritten in every row, even with an empty string, so a BuildArgs that returned early
        // without assigning would be caught.
        dlg->m_strArgs = "earlier";
        dlg->m_strDocPath = doc.toStdString();
        dlg->m_nOption = option;
        dlg->m_strMacro = macro.toStdString();
        dlg->BuildArgs();
        QCOMPARE(QString::fromStdString(dlg->m_strArgs), args);
        QCOMPARE(QString::fromStdString(dlg->m_strOption), storedOption);
        if (dde) QCOMPARE(QString::fromStdString(dde->m_strDocName), docName);
    }

    // ---- stored columns ----

    void storedColumns_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("params");  // Param1.. as written; the rest stay untouched
        // Param3 holds the document path and Param4 the option. Excel below has these two the
        // other way round, so the columns can't be read without knowing the kind.
        QTest::newRow("Access") << "Access"
                                << "MSAccess"
                                << QStringList{"/bin/app", "\"/d/x.mdb\" /x M", "/d/x.mdb", "1",
                                               "M"};
        QTest::newRow("Excel") << "Excel"
                               << "MSExcel"
                               << QStringList{"/bin/app", "\"/d/x.mdb\"", "1", "/d/x.mdb", "M"};
        QTest::newRow("Word") << "Word"
                              << "MSWord"
                              << QStringList{"/bin/app", "\"/d/x.mdb\" /mM", "/d/x.mdb", "1", "M"};
        // Just the program and the finished arguments are stored. Neither the option nor the
        // presentation has a column of its own, so they can't be loaded back from the row.
        QTest::newRow("PowerPoint")
            << "PowerPoint"
            << "MSPowerPoint" << QStringList{"/bin/app", " /p \"/d/x.mdb\""};
        // Param4 receives the bare file name "x.mdb", not the path; the full path is found just
        // inside the quoted arguments in Param2.
        QTest::newRow("Lotus123") << "Lotus123"
                                  << "Lotus123"
                                  << QStringList{"/bin/app", "\"/d/x.mdb\"", "1", "x.mdb", "M"};
        // The stored type "LotusWord" differs from the kind name "WordPro" that Make takes.
        QTest::newRow("WordPro") << "WordPro"
                                 << "LotusWord"
                                 << QStringList{"/bin/app", "\"/d/x.mdb\"", "1", "x.mdb", "M"};
    }

    void storedColumns() {
        QFETCH(QString, kind);
        QFETCH(QString, type);
        QFETCH(QStringList, params);
        auto dlg = Make(kind.toStdString());
        dlg->m_strTitle = "Nightly";
        dlg->m_strAppPath = "/bin/app";
        dlg->m_strDocPath = "/d/x.mdb";
        dlg->m_strMacro = "M";
        // Option 1 means a macro for five of the kinds and printing for PowerPoint, which is why
        // its expected arguments hold /p.
        dlg->m_nOption = 1;
        // Must run before the columns are written, since it sets both the argument string and the
        // stored option text from the members above.
        dlg->BuildArgs();
        // Starting from a row full of no-data marks makes a column that the dialog leaves alone
        // distinguishable from one it writes as empty.
        TaskRow row = NoDataRow();
        dlg->WriteTaskColumns(row);
        QCOMPARE(row[TaskTitle], std::string("Nightly"));
        QCOMPARE(QString::fromStdString(row[TaskType]), type);
        // Covers nine parameter columns whatever the kind: for PowerPoint, two are compared with
        // the list and the other seven must still hold kNoData.
        for (int i = 0; i < 9; ++i) {
            const std::string expected = i < params.size() ? params[i].toStdString() : kNoData;
            QCOMPARE(row[Param1 + i], expected);
        }
        // Read back into a fresh object and written again: the same row.
        auto loaded = Make(kind.toStdString());
        // BuildArgs is not called here on the second object, so the equal row must come from what
        // was loaded, including the argument string and the option.
        loaded->LoadTaskColumns(row);
        TaskRow again = NoDataRow();
        loaded->WriteTaskColumns(again);
        QCOMPARE(again, row);
        // The remembered value is the program path, here recovered from Param1.
        QCOMPARE(*loaded->RememberedValue(), std::string("/bin/app"));
    }

    // ---- the dialogs ----

    void newTaskOpening_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        // Control ids are carried as int, hence the casts in the rows: the type streamed must
        // match the type of the column.
        QTest::addColumn<int>("title");
        QTest::addColumn<int>("program");
        // True for Excel alone, where the macro of the previous task stays in its field when a new
        // task is opened.
        QTest::addColumn<bool>("macroKept");
        QTest::newRow("Access") << "Access"
                                << "MSAcess97 Parameters" << int(IDC_ACCESS_TITLE)
                                << int(IDC_ACCESS_PROGRAM) << false;
        QTest::newRow("Excel") << "Excel"
                               << "MSExcel97 Parameters" << int(IDC_EXCEL_TITLE)
                               << int(IDC_EXCEL_PROGRAM) << true;
        QTest::newRow("Word") << "Word"
                              << "MSWord Parameters" << int(IDC_WORD_TITLE) << int(IDC_WORD_PROGRAM)
                              << false;
    }

    void newTaskOpening() {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(int, title);
        QFETCH(int, program);
        QFETCH(bool, macroKept);
        auto dlg = Make(kind.toStdString());
        // These leftovers stand for a dialog used before. Opening for a new task must drop the
        // title, document and option but keep the program path.
        dlg->m_strTitle = "old";
        dlg->m_strDocPath = "/old/doc";
        dlg->m_strMacro = "OldMacro";
        dlg->m_strOption = "1";
        dlg->m_nOption = 1;
        dlg->m_strAppPath = "/usr/bin/libreoffice";
        // With edit mode off the stored option "1" is ignored and the dialog opens on "None";
        // editFollowsTheStoredOption covers the opposite case.
        dlg->m_bEditMode = false;
        // Seeded so that the final check proves Escape clears the result instead of leaving it as
        // it was.
        dlg->m_strResult = "Schedule";
        // A failed check inside the callback returns from the lambda alone, not from the test
        // slot.
        Run(*dlg, [&](CDialog& d) {
            QCOMPARE(d.windowTitle(), caption);
            QCOMPARE(ItemText(d, title), "");
            QCOMPARE(ItemText(d, IDC_OFFICE_DOCUMENT), "");
            QCOMPARE(ItemText(d, IDC_OFFICE_MACRO), macroKept ? "OldMacro" : "");
            QCOMPARE(ItemText(d, program), "/usr/bin/libreoffice");
            QVERIFY(IsChecked(d, IDC_OFFICE_NONE));
            // The macro field follows the radio buttons: enabled while the second one is chosen,
            // disabled for the others, as the clicks below confirm in turn.
            QVERIFY(!IsEnabled(d, IDC_OFFICE_MACRO));
            Click(d, IDC_OFFICE_SECOND);
            QVERIFY(IsEnabled(d, IDC_OFFICE_MACRO));
            // Compact and repair exist for Access alone, and each must disable the macro field
            // again.
            if (kind == "Access") {
                Click(d, IDC_ACCESS_COMPACT);
                QVERIFY(!IsEnabled(d, IDC_OFFICE_MACRO));
                Click(d, IDC_ACCESS_REPAIR);
                QVERIFY(!IsEnabled(d, IDC_OFFICE_MACRO));
            }
            Click(d, IDC_OFFICE_NONE);
            QVERIFY(!IsEnabled(d, IDC_OFFICE_MACRO));
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        QCOMPARE(dlg->m_strResult, std::string());
    }

    void editFollowsTheStoredOption() {
        for (const char* option : {"0", "1", "2", "3"}) {
            // A fresh dialog for each option keeps the choice made in one pass from reaching the
            // next.
            CAccessDlg dlg;
            dlg.m_bEditMode = true;
            dlg.m_strOption = option;
            dlg.m_strTitle = "Kept";
            dlg.m_strDocPath = "/d/x.mdb";
            dlg.m_strMacro = "M";
            Run(dlg, [&](CDialog& d) {
                const int radios[] = {IDC_OFFICE_NONE, IDC_OFFICE_SECOND, IDC_ACCESS_COMPACT,
                                      IDC_ACCESS_REPAIR};
                // The option text is the index into radios: "2" selects IDC_ACCESS_COMPACT. The
                // array order must therefore match the option numbers.
                QVERIFY(IsChecked(d, radios[DecimalValue(option)]));
                QCOMPARE(IsEnabled(d, IDC_OFFICE_MACRO), std::string(option) == "1");
                QCOMPARE(ItemText(d, IDC_ACCESS_TITLE), "Kept");
                Click(d, IDC_ACCESS_SCHEDULE);
            });
            QCOMPARE(dlg.m_strResult, std::string("Schedule"));
            // Scheduling without touching the radios must give back the same option, so opening
            // and confirming a task doesn't alter it.
            QCOMPARE(dlg.m_strOption, std::string(option));
        }
    }

    void powerPointEditShowsWhatTheDialogHeldLast() {
        // Right after the program started: "None" and no presentation, whatever the row says.
        CPowerPointDlg dlg;
        TaskRow row = NoDataRow();
        row[TaskTitle] = "Show";
        row[Param1] = "/bin/app";
        row[Param2] = "/s \"/p/s.ppt\"";
        // The row has no option or presentation columns for this kind, so the slide show recorded
        // in Param2 does not reach the radio buttons.
        dlg.LoadTaskColumns(row);
        dlg.m_bEditMode = true;
        Run(dlg, [&](CDialog& d) {
            QCOMPARE(d.windowTitle(), "PowerPoint");
            QVERIFY(IsChecked(d, IDC_OFFICE_NONE));
            QCOMPARE(ItemText(d, IDC_OFFICE_DOCUMENT), "");
            QCOMPARE(ItemText(d, IDC_POWERPOINT_TITLE), "Show");
            // This kind has no macro field at all, so the item lookup yields null.
            QVERIFY(!d.GetDlgItem(IDC_OFFICE_MACRO));
            // The trailing space belongs to the label and is compared too.
            QCOMPARE(ItemText(d, IDC_POWERPOINT_SLIDE_SHOW), "Start a Slide Show ");
            Click(d, IDC_POWERPOINT_SCHEDULE);
        });
        // Scheduling rebuilds the arguments from the empty document field, so the loaded slide
        // show string is replaced by an empty one.
        QCOMPARE(dlg.m_strArgs, std::string());
    }

    void lotusOpensOnNoneAndTheirOddButtonsDoNothing() {
        for (const char* kind : {"Lotus123", "WordPro"}) {
            auto dlg = Make(kind);
            TaskRow row = NoDataRow();
            row[TaskTitle] = "Sheets";
            row[Param1] = "/bin/app";
            row[Param2] = "\"/sheets/budget.123\"";
            // Stored as "run the macro", yet the dialog is expected to open on "None" with the
            // macro name shown but disabled.
            row[Param3] = "1";
            row[Param4] = "budget.123";
            row[Param5] = "Recalc";
            dlg->LoadTaskColumns(row);
            dlg->m_bEditMode = true;
            // The row carries no path of its own column, just "budget.123" in Param4, so the path
            // is set here for the arguments to be rebuilt from.
            dlg->m_strDocPath = "/sheets/budget.123";  // what the dialog held last
            // Declared before Run so that it is in place for the whole dialog; its record is
            // checked for emptiness afterwards.
            MessageBoxScript boxes;
            const bool lotus = std::string(kind) == "Lotus123";
            Run(*dlg, [&](CDialog& d) {
                QCOMPARE(d.windowTitle(), lotus ? "Lotus 123" : "Lotus Word Pro");
                QVERIFY(IsChecked(d, IDC_OFFICE_NONE));
                QVERIFY(!IsEnabled(d, IDC_OFFICE_MACRO));
                QCOMPARE(ItemText(d, IDC_OFFICE_MACRO), "Recalc");
                // Doing nothing is verified three ways: the dialog stays open, no help browser
                // exists, and no message box was shown.
                Click(d, IDC_LOTUS_EXAMPLES);
                if (lotus)
                    Click(d, IDC_LOTUS123_HELP);
                else
                    QVERIFY(d.GetDlgItem(IDC_WORDPRO_HELP)->isHidden());
                QVERIFY(d.isVisible());
                QVERIFY(!HelpBrowser());
                Click(d, lotus ? IDC_LOTUS123_SCHEDULE : IDC_WORDPRO_SCHEDULE);
            });
            QVERIFY(boxes.shown.empty());
            // Scheduled without choosing "Run Macro" again: stored as option "0".
            TaskRow written = NoDataRow();
            dlg->WriteTaskColumns(written);
            QCOMPARE(written[Param3], std::string("0"));
            // The arguments keep the full path although the option dropped to "0", so the task
            // still opens its document.
            QCOMPARE(written[Param2], std::string("\"/sheets/budget.123\""));
            QCOMPARE(*dlg->RememberedValue(), std::string("/bin/app"));
        }
    }

    void titleIsLimitedToThirtyCharacters() {
        CWordDlg dlg;
        dlg.m_bEditMode = true;
        // One character over the limit; the 30 characters set later are the longest title
        // accepted.
        dlg.m_strTitle = std::string(31, 't');
        MessageBoxScript boxes;
        Run(dlg, [&](CDialog& d) {
            Click(d, IDC_WORD_SCHEDULE);  // refused: the dialog stays
            QVERIFY(d.isVisible());
            SetItemText(d, IDC_WORD_TITLE, std::string(30, 't'));
            Click(d, IDC_WORD_SCHEDULE);
        });
        // Exactly one message is expected, so the second click with 30 characters must pass
        // without another.
        QCOMPARE(boxes.Texts(),
                 std::vector<std::string>{"Please enter no more than 30 characters."});
        QCOMPARE(dlg.m_strResult, std::string("Schedule"));
    }

    void browseUsesTheKindsFilters_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("programFilter");
        QTest::addColumn<QString>("documentFilter");
        // Filters are pairs of label and pattern separated by bars, and a double bar ends the
        // list. This tail closes each filter with the catch-all pair.
        const QString all = "|All Files *.*|*.*||";
        // Programs are chosen among the files the user may run, whatever their names.
        const QString programs = "Programs (all executable files)|<executable>" + all;
        QTest::newRow("Access") << "Access" << programs << "MSAccess Databases *.mdb|*.mdb" + all;
        QTest::newRow("Excel") << "Excel" << programs << "MSExcel Files *.xls|*.xls" + all;
        // The two spaces before *.doc are part of the expected label, as they are for PowerPoint
        // below.
        QTest::newRow("Word") << "Word" << programs << "MSWord Files  *.doc|*.doc" + all;
        QTest::newRow("PowerPoint")
            << "PowerPoint" << programs << "MSPowerPoint Files  *.ppt|*.ppt" + all;
        QTest::newRow("Lotus123") << "Lotus123" << programs << "Lotus123 Files *.123|*.123" + all;
        QTest::newRow("WordPro") << "WordPro" << programs << "LotusWordpro Files *.lwp|*.lwp" + all;
    }

    void browseUsesTheKindsFilters() {
        QFETCH(QString, kind);
        QFETCH(QString, programFilter);
        QFETCH(QString, documentFilter);
        auto dlg = Make(kind.toStdString());
        dlg->m_bEditMode = true;
        FileDialogScript files;
        // Replies are used up in the order queued, so they must match the three browse clicks
        // below: program, cancelled document, chosen document.
        files.Choose("/opt/office/soffice");
        files.Choose(std::nullopt);  // a cancel changes nothing
        files.Choose("/home/kim/report.doc");
        Run(*dlg, [&](CDialog& d) {
            Click(d, IDC_OFFICE_BROWSE_PROGRAM);
            // After a choice the dialog's caption becomes the bare file name:
            // "/opt/office/soffice" gives "soffice".
            QCOMPARE(d.windowTitle(), "soffice");
            Click(d, IDC_OFFICE_BROWSE_DOCUMENT);
            QCOMPARE(ItemText(d, IDC_OFFICE_DOCUMENT), "");
            Click(d, IDC_OFFICE_BROWSE_DOCUMENT);
            QCOMPARE(d.windowTitle(), "report.doc");
            QCOMPARE(ItemText(d, IDC_OFFICE_DOCUMENT), "/home/kim/report.doc");
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        // The chosen program is in the member even though the dialog was left with Escape.
        QCOMPARE(dlg->m_strAppPath, std::string("/opt/office/soffice"));
        // The cancelled request is recorded too, so index 1 is the first document request and
        // index 0 the program request.
        QCOMPARE(files.requests.size(), size_t(3));
        QCOMPARE(QString::fromStdString(files.requests[0].filter), programFilter);
        QCOMPARE(QString::fromStdString(files.requests[1].filter), documentFilter);
        QCOMPARE(files.requests[0].title, std::string("File Name"));
        QCOMPARE(files.requests[0].defaultExt, std::string(".Exe"));
        QVERIFY(files.requests[0].flags & OFN_FILEMUSTEXIST);
    }

    void helpOpensTheKindsTopic() {
        SetHelpFilePath(VANTRELL_HELP_SOURCE);
        const std::pair<const char*, int> kinds[] = {{"Access", IDC_ACCESS_HELP},
                                                     {"Excel", IDC_EXCEL_HELP},
                                                     {"Word", IDC_WORD_HELP},
                                                     {"PowerPoint", IDC_POWERPOINT_HELP}};
        // Topics are numbered in the order of the table above: 13 for Access, 14 for Excel, 15 for
        // Word, 16 for PowerPoint. Reordering the table breaks the match.
        int topic = 13;
        for (const auto& [kind, help] : kinds) {
            const CaseTrace row(kind);
            auto dlg = Make(kind);
            // The initialiser copies help into a variable of the lambda, because C++17 does not
            // let a lambda capture a structured binding directly.
            Run(*dlg, [&, help = help](CDialog& d) {
                Click(d, help);
                QVERIFY(HelpBrowser());
                // The topic is the part after the # in the address that the help browser shows.
                QCOMPARE(HelpBrowser()->source().fragment(), QString::number(topic));
                Click(d, IDC_OFFICE_CANCEL);
            });
            ++topic;
        }
    }
};

// The generated moc file has to be included after the class, because a Q_OBJECT class defined in a
// .cpp file has no header from which its meta-object code could be built separately.
QTEST_MAIN(OfficeTest)
#include "office_test.moc"
