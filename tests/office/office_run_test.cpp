// The six office kinds' runs: their launches of a real stand-in program that records its
// arguments, and their macros sent to a real DDE peer, the Lotus waits on a timer the test fires.
#include "OfficeTestFixture.h"

class OfficeRunTest : public OfficeFixture {
    Q_OBJECT

  private slots:
    void init() { SetUpBase(); }
    void cleanup() { TearDownBase(); }

    // ---- the launch ----

    void testStartsTheProgramWithItsArguments() {
        CAccessDlg dlg;
        dlg.m_strAppPath = m_program;
        MessageBoxScript boxes;
        Run(dlg, [&](CDialog& d) {
            SetItemText(d, IDC_OFFICE_DOCUMENT, "/my data/sales \"q1\".mdb");
            Click(d, IDC_OFFICE_SECOND);
            SetItemText(d, IDC_OFFICE_MACRO, "Nightly");
            Click(d, IDC_ACCESS_TEST);
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        // A start that went well says so.
        QCOMPARE(boxes.Texts(), std::vector<std::string>{"MSAccess Task: No Error Detected"});
        QCOMPARE(dlg.m_strRunResult, std::string("No Error Detected"));
        QVERIFY(WaitForArgs());
        // A quote inside the path is part of the one document argument.
        QCOMPARE(RecordedArgs(),
                 std::string("[/my data/sales \"q1\".mdb]\n[/x]\n[Nightly]\n<end>\n"));
    }

    // A document whose file name holds quotes (or ends in a backslash) reaches the application
    // as that one argument, whatever the kind puts around it: its name adds no options.
    void aDocumentNameNeverAddsArguments_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QString>("received");
        const QString sneaky = "/in/x\" --convert-to pdf \"y.odt";
        QTest::newRow("Access compact")
            << "Access" << 2 << sneaky << "[" + sneaky + "]\n[/compact]\n";
        QTest::newRow("Word") << "Word" << 0 << sneaky << "[" + sneaky + "]\n";
        QTest::newRow("PowerPoint print")
            << "PowerPoint" << 1 << sneaky << "[/p]\n[" + sneaky + "]\n";
        QTest::newRow("Excel") << "Excel" << 0 << "/in/a \\\"b\\\" c.xls"
                               << "[/in/a \\\"b\\\" c.xls]\n";
        QTest::newRow("trailing backslash") << "Lotus123" << 0 << "/in/dir\\"
                                            << "[/in/dir\\]\n";
    }

    void aDocumentNameNeverAddsArguments() {
        QFETCH(QString, kind);
        QFETCH(int, option);
        QFETCH(QString, doc);
        QFETCH(QString, received);
        auto dlg = Make(kind.toStdString());
        dlg->m_strAppPath = m_program;
        dlg->m_strDocPath = doc.toStdString();
        dlg->m_nOption = option;
        dlg->BuildArgs();
        // The stored form runs the same: a scheduled run starts from the argument string alone.
        TaskRow row = NoDataRow();
        dlg->WriteTaskColumns(row);
        auto stored = Make(kind.toStdString());
        stored->LoadTaskColumns(row);
        RunAwayFromUiThread([&] { stored->RunTask(); });
        QCOMPARE(stored->m_strRunResult, std::string("No Error Detected"));
        QVERIFY(WaitForArgs());
        QCOMPARE(QString::fromStdString(RecordedArgs()), received + "<end>\n");
    }

    void storedArgumentStringsReachTheProgram_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("received");
        QTest::newRow("Access") << "Access"
                                << "\"D\" /x M"
                                << "[D]\n[/x]\n[M]\n";
        QTest::newRow("Word") << "Word"
                              << "\"/a b/c.doc\" /mGo"
                              << "[/a b/c.doc]\n[/mGo]\n";
        QTest::newRow("PowerPoint") << "PowerPoint"
                                    << " /p \"/p/s.ppt\""
                                    << "[/p]\n[/p/s.ppt]\n";
        QTest::newRow("NoData") << "PowerPoint"
                                << "NoData"
                                << "";
        QTest::newRow("Excel") << "Excel"
                               << "\"/data/book.xls\""
                               << "[/data/book.xls]\n";
        QTest::newRow("Lotus123") << "Lotus123"
                                  << "\"/s/b.123\""
                                  << "[/s/b.123]\n";
        QTest::newRow("WordPro") << "WordPro"
                                 << ""
                                 << "";
    }

    void storedArgumentStringsReachTheProgram() {
        QFETCH(QString, kind);
        QFETCH(QString, stored);
        QFETCH(QString, received);
        TaskRow row = NoDataRow();
        row[TaskTitle] = "T";
        row[Param1] = m_program;
        row[Param2] = stored.toStdString();
        auto dlg = Make(kind.toStdString());
        dlg->LoadTaskColumns(row);
        dlg->m_strArgs = stored.toStdString();  // the run reads a "NoData" cell as empty too
        RunAwayFromUiThread([&] { dlg->RunTask(); });
        QCOMPARE(dlg->m_strRunResult, std::string("No Error Detected"));
        QVERIFY(WaitForArgs());
        QCOMPARE(QString::fromStdString(RecordedArgs()), received + "<end>\n");
    }

    // A program path and a document that begin with "~/" are the home directory's when the
    // task runs; the stored cells keep the "~/". Other tildes stay as they are.
    void tildeSlashPathsAreTheHomeDirectorysWhenTheTaskRuns_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("received");
        QTest::newRow("Access") << "Access"
                                << "\"~/db/sales.mdb\" /x ~/M"
                                << "[HOME/db/sales.mdb]\n[/x]\n[~/M]\n";
        QTest::newRow("Excel") << "Excel"
                               << "\"~/book.xls\""
                               << "[HOME/book.xls]\n";
        QTest::newRow("Word") << "Word"
                              << "\"~/a b.doc\" /mGo"
                              << "[HOME/a b.doc]\n[/mGo]\n";
        QTest::newRow("PowerPoint print") << "PowerPoint"
                                          << " /p \"~/s.ppt\""
                                          << "[/p]\n[HOME/s.ppt]\n";
        QTest::newRow("PowerPoint show") << "PowerPoint"
                                         << "/s \"~/s.ppt\""
                                         << "[/s]\n[HOME/s.ppt]\n";
        QTest::newRow("Lotus123") << "Lotus123"
                                  << "\"~/b.123\""
                                  << "[HOME/b.123]\n";
        QTest::newRow("WordPro") << "WordPro"
                                 << "\"~kim/w.lwp\""
                                 << "[~kim/w.lwp]\n";
        QTest::newRow("inside an argument") << "Access"
                                            << "a\"~/b\""
                                            << "[a~/b]\n";
    }

    void tildeSlashPathsAreTheHomeDirectorysWhenTheTaskRuns() {
        QFETCH(QString, kind);
        QFETCH(QString, stored);
        QFETCH(QString, received);
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", m_dir->path().toUtf8());
        TaskRow row = NoDataRow();
        row[TaskTitle] = "T";
        row[Param1] = "~/office stand-in";
        row[Param2] = stored.toStdString();
        auto dlg = Make(kind.toStdString());
        dlg->LoadTaskColumns(row);
        RunAwayFromUiThread([&] { dlg->RunTask(); });
        qputenv("HOME", oldHome);
        QCOMPARE(dlg->m_strRunResult, std::string("No Error Detected"));
        QVERIFY(WaitForArgs());
        QCOMPARE(QString::fromStdString(RecordedArgs()),
                 QString(received).replace("HOME", m_dir->path()) + "<end>\n");
        TaskRow written = NoDataRow();
        dlg->WriteTaskColumns(written);
        QCOMPARE(written[Param1], std::string("~/office stand-in"));
        QCOMPARE(QString::fromStdString(written[Param2]), stored);
    }

    void aMissingProgramGivesTheSystemsReason() {
        for (const std::string& program : {Path("no such program"), std::string()}) {
            CWordDlg dlg;
            dlg.m_strAppPath = program;
            dlg.m_bEditMode = true;
            MessageBoxScript boxes;
            Run(dlg, [&](CDialog& d) {
                Click(d, IDC_WORD_TEST);
                QTest::keyClick(&d, Qt::Key_Escape);
            });
            // The program is named, when there is one.
            QCOMPARE(boxes.Texts(),
                     std::vector<std::string>{"MSWord Task failed: Error = " + program +
                                              ": No such file or directory"});
            QCOMPARE(boxes.shown[0].caption, AfxGetAppName());
        }
    }

    // ---- the macros ----

    void excelSendsItsMacroAtOnce() {
        RecordingPeer peer("EXCEL", "book.xls");
        QVERIFY(peer.ok);
        TaskRow row = NoDataRow();
        row[TaskTitle] = "Book";
        row[Param1] = kQuietProgram;
        row[Param2] = "\"/data/book.xls\"";
        row[Param3] = "1";
        row[Param4] = "/data/book.xls";
        row[Param5] = "Update";
        CExcelDlg dlg;
        dlg.m_strDocName = "whatever the dialog held.xls";
        dlg.LoadTaskColumns(row);
        RunAwayFromUiThread([&] { dlg.RunTask(); });
        // The conversation is over when the run returns.
        QCOMPARE(peer.Commands(), std::vector<std::string>{"[RUN(\"Update\")]"});
        QCOMPARE(dlg.m_strRunResult, std::string("No Error Detected"));

        // Option "0" sends nothing; a failed start still sends the macro.
        row[Param3] = "0";
        dlg.LoadTaskColumns(row);
        RunAwayFromUiThread([&] { dlg.RunTask(); });
        row[Param3] = "1";
        row[Param1] = Path("missing");
        dlg.LoadTaskColumns(row);
        RunAwayFromUiThread([&] { dlg.RunTask(); });
        QCOMPARE(dlg.m_strRunResult,
                 "Error = " + Path("missing") + ": No such file or directory\n");
        QCOMPARE(peer.Commands().size(), size_t(2));
    }

    void lotusKindsSendTheirMacrosAfterTheirWaits() {
        RecordingPeer lotusPeer("123W", "budget.123");
        RecordingPeer wordProPeer("WORDPRO", "letter.lwp");
        CLotus123Dlg lotus;
        ChooseMacro(lotus, "/sheets/budget.123", "Recalc");
        CWordProDlg wordPro;
        ChooseMacro(wordPro, "/docs/letter.lwp", "Mailmerge");

        // Both start within the same 30 seconds, from worker threads as scheduled runs do.
        RunAwayFromUiThread([&] { lotus.RunTask(); });
        RunAwayFromUiThread([&] { wordPro.RunTask(); });
        QCOMPARE(lotus.m_strRunResult, std::string("No Error Detected"));
        QTRY_VERIFY(Lotus123MacroWait().Pending() && WordProMacroWait().Pending());
        QCOMPARE(m_lotusTimer->lastMs, 30000);
        QCOMPARE(m_wordProTimer->lastMs, 30000);
        QCOMPARE(m_lotusTimer->starts, 1);
        QCOMPARE(m_wordProTimer->starts, 1);  // independent: neither restarted the other
        QVERIFY(lotusPeer.Commands().empty());

        m_lotusTimer->Fire();
        m_wordProTimer->Fire();
        QVERIFY(!Lotus123MacroWait().Pending());
        QVERIFY(!m_lotusTimer->active);  // stopped: one macro per wait
        WaitForBackgroundSends();
        QCOMPARE(lotusPeer.Commands(), std::vector<std::string>{"[RUN(\"{Recalc}\")]"});
        QCOMPARE(wordProPeer.Commands(), std::vector<std::string>{"[RUN(Mailmerge)]"});
    }

    void aNewStartRestartsThePendingWait() {
        RecordingPeer first("123W", "first.123");
        RecordingPeer second("123W", "second.123");
        for (const char* name : {"first", "second"}) {
            CLotus123Dlg lotus;
            ChooseMacro(lotus, std::string("/s/") + name + ".123", std::string("Macro_") + name);
            lotus.RunTask();  // also from the window's thread (Test without a worker)
        }
        // An option "0" start leaves the pending wait alone.
        CLotus123Dlg plain;
        plain.m_strAppPath = kQuietProgram;
        plain.RunTask();
        QCOMPARE(m_lotusTimer->starts, 2);
        QCOMPARE(Lotus123MacroWait().PendingMacro().topic, std::string("second.123"));
        m_lotusTimer->Fire();
        WaitForBackgroundSends();
        QVERIFY(first.Commands().empty());
        QCOMPARE(second.Commands(), std::vector<std::string>{"[RUN(\"{Macro_second}\")]"});
        QCOMPARE(m_wordProTimer->starts, 0);
    }

    void aPeerThatNeverAnswersShowsTheSecondsAndHoldsNothing() {
        // They listen but never accept: every attempt waits for a greeting in vain. The clock
        // moves on a second at each reading.
        const int excelListener = SilentListener("EXCEL", "stuck.xls");
        const int lotusListener = SilentListener("123W", "stuck.123");
        QVERIFY(excelListener >= 0 && lotusListener >= 0);
        auto clock = std::make_shared<std::chrono::steady_clock::time_point>();
        OfficeDdeOptions().now = [clock] { return *clock += 1s; };
        OfficeDdeOptions().greetingWait = 10ms;

        MessageBoxScript boxes;
        CExcelDlg excel;
        ChooseMacro(excel, "/data/stuck.xls", "Update");
        RunAwayFromUiThread([&] { excel.RunTask(); });
        QCOMPARE(excel.m_strRunResult, std::string("No Error Detected"));  // nothing reported
        QTRY_COMPARE(boxes.Texts(), std::vector<std::string>{"31"});
        QCOMPARE(boxes.shown[0].caption, AfxGetAppName());

        // The same from a Lotus wait: its send runs on a thread of its own.
        CLotus123Dlg lotus;
        ChooseMacro(lotus, "/data/stuck.123", "Recalc");
        lotus.RunTask();
        m_lotusTimer->Fire();
        QTRY_COMPARE(boxes.Texts(), (std::vector<std::string>{"31", "31"}));
        close(excelListener);
        close(lotusListener);
    }
};

QTEST_MAIN(OfficeRunTest)
#include "office_run_test.moc"
