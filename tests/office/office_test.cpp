// The six office kinds as real dialogs on the offscreen platform: their argument strings, stored
// columns, openings and buttons; their launches of a real stand-in program that records its
// arguments; their macros sent to a real DDE peer, the Lotus waits on a timer the test fires.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "CaseTrace.h"
#include "DdeMacro.h"
#include "DdePeer.h"
#include "DialogDriver.h"
#include "Help.h"
#include "OfficeDialogs.h"
#include "ResourceIds.h"
#include "TestPeers.h"
#include "WorkerRun.h"

namespace {

using namespace std::chrono_literals;

// A program that starts and ends at once, for runs whose arguments do not matter.
constexpr const char* kQuietProgram = "true";

std::unique_ptr<COfficeDlg> Make(const std::string& kind) {
    if (kind == "Access") return std::make_unique<CAccessDlg>();
    if (kind == "Excel") return std::make_unique<CExcelDlg>();
    if (kind == "Word") return std::make_unique<CWordDlg>();
    if (kind == "PowerPoint") return std::make_unique<CPowerPointDlg>();
    if (kind == "Lotus123") return std::make_unique<CLotus123Dlg>();
    return std::make_unique<CWordProDlg>();
}

// The dialog as its form leaves it with a document, "Run Macro" and a macro, for a run whose
// program does not matter.
void ChooseMacro(COfficeDlg& dlg, const std::string& doc, const std::string& macro) {
    dlg.m_strAppPath = kQuietProgram;
    dlg.m_strDocPath = doc;
    dlg.m_nOption = 1;
    dlg.m_strMacro = macro;
    dlg.BuildArgs();
}

// Opens dlg modally, runs step on it and returns once it has closed.
void Run(CDialog& dlg, std::function<void(CDialog&)> step) {
    auto ran = WhenModal(dlg.TemplateId(), std::move(step));
    dlg.DoModal();
    QVERIFY(*ran);
}

// The wait's timer, fired by the test instead of 30 seconds later.
class FakeTimer : public MacroWaitTimer {
  public:
    void Start(int ms, std::function<void()> fired) override {
        ++starts;
        lastMs = ms;
        m_fired = std::move(fired);
        active = true;
    }
    void Stop() override { active = false; }
    void Fire() {
        QVERIFY(active);
        m_fired();
    }
    int starts = 0;
    int lastMs = 0;
    bool active = false;

  private:
    std::function<void()> m_fired;
};

}  // namespace

class OfficeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_program;  // the stand-in office program
    std::string m_argsFile;
    FakeTimer* m_lotusTimer = nullptr;
    FakeTimer* m_wordProTimer = nullptr;

    std::string Path(const std::string& name) const {
        return m_dir->filePath(QString::fromStdString(name)).toStdString();
    }
    // The stand-in's arguments, each in brackets on a line; empty until it has run.
    std::string RecordedArgs() {
        std::ifstream in(m_argsFile);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool WaitForArgs() {
        return QTest::qWaitFor([&] { return RecordedArgs().ends_with("<end>\n"); }, 20000);
    }

  private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Conversations of this test only.
        qputenv("XDG_RUNTIME_DIR", m_dir->path().toUtf8());
        m_argsFile = Path("args.txt");
        m_program = Path("office stand-in");
        {
            std::ofstream script(m_program);
            script << "#!/bin/sh\n{ for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; echo "
                      "'<end>'; } >'"
                   << m_argsFile << ".part'\nmv '" << m_argsFile << ".part' '" << m_argsFile
                   << "'\n";
        }
        chmod(m_program.c_str(), 0755);
        auto lotus = std::make_unique<FakeTimer>();
        m_lotusTimer = lotus.get();
        Lotus123MacroWait().SetTimer(std::move(lotus));
        auto wordPro = std::make_unique<FakeTimer>();
        m_wordProTimer = wordPro.get();
        WordProMacroWait().SetTimer(std::move(wordPro));
        OfficeDdeOptions() = platform::DdeExecuteOptions{};
    }
    void cleanup() {
        WaitForBackgroundSends();
        CloseHelp();
        SetHelpFilePath({});
    }

    // ---- argument strings ----

    void buildArgs_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("doc");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("macro");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("storedOption");
        QTest::addColumn<QString>("docName");  // Excel and Lotus kinds; "earlier" = unchanged
        const QString d = "/data/my db.mdb";
        QTest::newRow("Access none") << "Access" << d << 0 << "M"
                                     << "\"" + d + "\""
                                     << "0"
                                     << "";
        QTest::newRow("Access macro") << "Access" << d << 1 << "M"
                                      << "\"" + d + "\" /x M"
                                      << "1"
                                      << "";
        QTest::newRow("Access empty macro") << "Access" << d << 1 << ""
                                            << "\"" + d + "\" /x "
                                            << "1"
                                            << "";
        QTest::newRow("Access compact") << "Access" << d << 2 << "M"
                                        << "\"" + d + "\" /compact"
                                        << "2"
                                        << "";
        QTest::newRow("Access repair") << "Access" << d << 3 << ""
                                       << "\"" + d + "\" /repair"
                                       << "3"
                                       << "";
        QTest::newRow("Access no database") << "Access"
                                            << "" << 2 << "M"
                                            << ""
                                            << "2"
                                            << "";
        QTest::newRow("Excel macro") << "Excel"
                                     << "/data/book.xls" << 1 << "Update"
                                     << "\"/data/book.xls\""
                                     << "1"
                                     << "book.xls";
        QTest::newRow("Excel no separator") << "Excel"
                                            << "book.xls" << 1 << "Update"
                                            << "\"book.xls\""
                                            << "1"
                                            << "book.xls";
        QTest::newRow("Excel none") << "Excel"
                                    << "/data/book.xls" << 0 << "Update"
                                    << "\"/data/book.xls\""
                                    << "0"
                                    << "earlier";
        QTest::newRow("Excel no workbook") << "Excel"
                                           << "" << 1 << "Update"
                                           << ""
                                           << "1"
                                           << "earlier";
        QTest::newRow("Word macro") << "Word"
                                    << "/d/a.doc" << 1 << "M"
                                    << "\"/d/a.doc\" /mM"
                                    << "1"
                                    << "";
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
        QTest::newRow("PowerPoint no file") << "PowerPoint"
                                            << "" << 2 << ""
                                            << ""
                                            << "2"
                                            << "";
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
        auto dlg = Make(kind.toStdString());
        auto* dde = dynamic_cast<CDdeMacroDlg*>(dlg.get());
        if (dde) dde->m_strDocName = "earlier";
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
        QTest::newRow("PowerPoint")
            << "PowerPoint"
            << "MSPowerPoint" << QStringList{"/bin/app", " /p \"/d/x.mdb\""};
        QTest::newRow("Lotus123") << "Lotus123"
                                  << "Lotus123"
                                  << QStringList{"/bin/app", "\"/d/x.mdb\"", "1", "x.mdb", "M"};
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
        dlg->m_nOption = 1;
        dlg->BuildArgs();
        TaskRow row = NoDataRow();
        dlg->WriteTaskColumns(row);
        QCOMPARE(row[TaskTitle], std::string("Nightly"));
        QCOMPARE(QString::fromStdString(row[TaskType]), type);
        for (int i = 0; i < 9; ++i) {
            const std::string expected = i < params.size() ? params[i].toStdString() : kNoData;
            QCOMPARE(row[Param1 + i], expected);
        }
        // Read back into a fresh object and written again: the same row.
        auto loaded = Make(kind.toStdString());
        loaded->LoadTaskColumns(row);
        TaskRow again = NoDataRow();
        loaded->WriteTaskColumns(again);
        QCOMPARE(again, row);
        QCOMPARE(*loaded->RememberedValue(), std::string("/bin/app"));
    }

    // ---- the dialogs ----

    void newTaskOpening_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("title");
        QTest::addColumn<int>("program");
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
        dlg->m_strTitle = "old";
        dlg->m_strDocPath = "/old/doc";
        dlg->m_strMacro = "OldMacro";
        dlg->m_strOption = "1";
        dlg->m_nOption = 1;
        dlg->m_strAppPath = "/usr/bin/libreoffice";
        dlg->m_bEditMode = false;
        dlg->m_strResult = "Schedule";
        Run(*dlg, [&](CDialog& d) {
            QCOMPARE(d.windowTitle(), caption);
            QCOMPARE(ItemText(d, title), "");
            QCOMPARE(ItemText(d, IDC_OFFICE_DOCUMENT), "");
            QCOMPARE(ItemText(d, IDC_OFFICE_MACRO), macroKept ? "OldMacro" : "");
            QCOMPARE(ItemText(d, program), "/usr/bin/libreoffice");
            QVERIFY(IsChecked(d, IDC_OFFICE_NONE));
            QVERIFY(!IsEnabled(d, IDC_OFFICE_MACRO));
            Click(d, IDC_OFFICE_SECOND);
            QVERIFY(IsEnabled(d, IDC_OFFICE_MACRO));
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
            CAccessDlg dlg;
            dlg.m_bEditMode = true;
            dlg.m_strOption = option;
            dlg.m_strTitle = "Kept";
            dlg.m_strDocPath = "/d/x.mdb";
            dlg.m_strMacro = "M";
            Run(dlg, [&](CDialog& d) {
                const int radios[] = {IDC_OFFICE_NONE, IDC_OFFICE_SECOND, IDC_ACCESS_COMPACT,
                                      IDC_ACCESS_REPAIR};
                QVERIFY(IsChecked(d, radios[DecimalValue(option)]));
                QCOMPARE(IsEnabled(d, IDC_OFFICE_MACRO), std::string(option) == "1");
                QCOMPARE(ItemText(d, IDC_ACCESS_TITLE), "Kept");
                Click(d, IDC_ACCESS_SCHEDULE);
            });
            QCOMPARE(dlg.m_strResult, std::string("Schedule"));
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
        dlg.LoadTaskColumns(row);
        dlg.m_bEditMode = true;
        Run(dlg, [&](CDialog& d) {
            QCOMPARE(d.windowTitle(), "PowerPoint");
            QVERIFY(IsChecked(d, IDC_OFFICE_NONE));
            QCOMPARE(ItemText(d, IDC_OFFICE_DOCUMENT), "");
            QCOMPARE(ItemText(d, IDC_POWERPOINT_TITLE), "Show");
            QVERIFY(!d.GetDlgItem(IDC_OFFICE_MACRO));
            QCOMPARE(ItemText(d, IDC_POWERPOINT_SLIDE_SHOW), "Start a Slide Show ");
            Click(d, IDC_POWERPOINT_SCHEDULE);
        });
        QCOMPARE(dlg.m_strArgs, std::string());
    }

    void lotusOpensOnNoneAndTheirOddButtonsDoNothing() {
        for (const char* kind : {"Lotus123", "WordPro"}) {
            auto dlg = Make(kind);
            TaskRow row = NoDataRow();
            row[TaskTitle] = "Sheets";
            row[Param1] = "/bin/app";
            row[Param2] = "\"/sheets/budget.123\"";
            row[Param3] = "1";
            row[Param4] = "budget.123";
            row[Param5] = "Recalc";
            dlg->LoadTaskColumns(row);
            dlg->m_bEditMode = true;
            dlg->m_strDocPath = "/sheets/budget.123";  // what the dialog held last
            MessageBoxScript boxes;
            const bool lotus = std::string(kind) == "Lotus123";
            Run(*dlg, [&](CDialog& d) {
                QCOMPARE(d.windowTitle(), lotus ? "Lotus 123" : "Lotus Word Pro");
                QVERIFY(IsChecked(d, IDC_OFFICE_NONE));
                QVERIFY(!IsEnabled(d, IDC_OFFICE_MACRO));
                QCOMPARE(ItemText(d, IDC_OFFICE_MACRO), "Recalc");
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
            QCOMPARE(written[Param2], std::string("\"/sheets/budget.123\""));
            QCOMPARE(*dlg->RememberedValue(), std::string("/bin/app"));
        }
    }

    void titleIsLimitedToThirtyCharacters() {
        CWordDlg dlg;
        dlg.m_bEditMode = true;
        dlg.m_strTitle = std::string(31, 't');
        MessageBoxScript boxes;
        Run(dlg, [&](CDialog& d) {
            Click(d, IDC_WORD_SCHEDULE);  // refused: the dialog stays
            QVERIFY(d.isVisible());
            SetItemText(d, IDC_WORD_TITLE, std::string(30, 't'));
            Click(d, IDC_WORD_SCHEDULE);
        });
        QCOMPARE(boxes.Texts(),
                 std::vector<std::string>{"Please enter no more than 30 characters."});
        QCOMPARE(dlg.m_strResult, std::string("Schedule"));
    }

    void browseUsesTheKindsFilters_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("programFilter");
        QTest::addColumn<QString>("documentFilter");
        const QString all = "|All Files *.*|*.*||";
        // Programs are chosen among the files the user may run, whatever their names.
        const QString programs = "Programs (all executable files)|<executable>" + all;
        QTest::newRow("Access") << "Access" << programs << "MSAccess Databases *.mdb|*.mdb" + all;
        QTest::newRow("Excel") << "Excel" << programs << "MSExcel Files *.xls|*.xls" + all;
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
        files.Choose("/opt/office/soffice");
        files.Choose(std::nullopt);  // a cancel changes nothing
        files.Choose("/home/kim/report.doc");
        Run(*dlg, [&](CDialog& d) {
            Click(d, IDC_OFFICE_BROWSE_PROGRAM);
            QCOMPARE(d.windowTitle(), "soffice");
            Click(d, IDC_OFFICE_BROWSE_DOCUMENT);
            QCOMPARE(ItemText(d, IDC_OFFICE_DOCUMENT), "");
            Click(d, IDC_OFFICE_BROWSE_DOCUMENT);
            QCOMPARE(d.windowTitle(), "report.doc");
            QCOMPARE(ItemText(d, IDC_OFFICE_DOCUMENT), "/home/kim/report.doc");
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        QCOMPARE(dlg->m_strAppPath, std::string("/opt/office/soffice"));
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
        int topic = 13;
        for (const auto& [kind, help] : kinds) {
            const CaseTrace row(kind);
            auto dlg = Make(kind);
            Run(*dlg, [&, help = help](CDialog& d) {
                Click(d, help);
                QVERIFY(HelpBrowser());
                QCOMPARE(HelpBrowser()->source().fragment(), QString::number(topic));
                Click(d, IDC_OFFICE_CANCEL);
            });
            ++topic;
        }
    }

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

QTEST_MAIN(OfficeTest)
#include "office_test.moc"
