// The help viewer: opening at a context, the contents, a missing file, and the anchors of the
// help file itself.
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>
#include <set>

#include "DialogDriver.h"
#include "Help.h"
#include "HelpContexts.h"
#include "ResourceIds.h"
#include "TaskKinds.h"

// Opens the help viewer by context number, command button and key, and checks where it lands, what
// it shows and how it closes. The help path, the viewer and the availability check are shared by
// the whole program, so init points the path at the source file before each test, and cleanup
// closes the viewer and clears the path. Contexts become page anchors, which is why the tests
// compare them with anchor names and URL fragments.
class HelpTest : public QObject {
    Q_OBJECT

    static std::set<QString> AnchorsOf(const QString& path) {
        QFile file(path);
        // An unreadable file gives an empty set, so the caller fails at its check for "contents".
        if (!file.open(QIODevice::ReadOnly)) return {};
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(file.readAll()));
        std::set<QString> anchors;
        // Qt keeps anchor names in the character format of text fragments, so every fragment of
        // every block is visited. The set drops names met twice.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                for (const QString& name : it.fragment().charFormat().anchorNames())
                    anchors.insert(name);
        return anchors;
    }

  private slots:
    void init() { SetHelpFilePath(VANTRELL_HELP_SOURCE); }
    void cleanup() {
        CloseHelp();
        SetHelpFilePath({});
    }

    void everyContextHasAnAnchor() {
        const std::set<QString> anchors = AnchorsOf(VANTRELL_HELP_SOURCE);
        QVERIFY(anchors.count("contents"));
        for (unsigned context : kNumberedHelpContexts)
            QVERIFY2(anchors.count(QString::number(context)), QByteArray::number(context));
        // A dialog's context is its template id added to HID_BASE_RESOURCE, so a new template
        // needs a matching anchor in the help file.
        for (const DialogTemplate* dialog : AllDialogTemplates())
            QVERIFY2(anchors.count(QString::number(HID_BASE_RESOURCE + unsigned(dialog->id))),
                     QByteArray::number(dialog->id));
        for (const TaskKind& kind : TaskKinds())
            if (kind.helpContext)
                QVERIFY2(anchors.count(QString::number(kind.helpContext)), kind.type);
        QVERIFY(anchors.count("131174"));  // the main window
    }

    void opensAtTheContextsAnchor() {
        QVERIFY(OpenHelp(kHelpInternet));  // far down the page
        QTextBrowser* browser = HelpBrowser();
        QVERIFY(browser && browser->window()->isVisible());
        QCOMPARE(browser->source().fragment(), "6");
        QCOMPARE(browser->source().toLocalFile(), QString(VANTRELL_HELP_SOURCE));
        const int scrolled = browser->verticalScrollBar()->value();
        // Being scrolled down at this point is what gives the later check for 0 its meaning.
        QVERIFY(scrolled > 0);

        QVERIFY(OpenHelpContents());  // the same viewer, back at the top
        QCOMPARE(HelpBrowser(), browser);
        QCOMPARE(browser->verticalScrollBar()->value(), 0);
        QVERIFY(browser->source().fragment().isEmpty());
    }

    void escapeAndCtrlWCloseTheViewer() {
        for (const QKeySequence& keys :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            QVERIFY(OpenHelpContents());
            // Closing may delete the window or only hide it. QPointer turns null on deletion, so
            // the wait below can accept either without touching a dead object.
            QPointer<QWidget> window = HelpBrowser()->window();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            window->activateWindow();
            QTest::keySequence(HelpBrowser(), keys);
            QTRY_VERIFY(!window || !window->isVisible());
            // The viewer must be gone before the next pass, which opens a new one for the other
            // key.
            QTRY_VERIFY(!HelpBrowser());
        }
    }

    // What the build lacks follows the availability check (the menu's greying): its sections
    // say that they come later; everything else reads as written.
    void sectionsOfUnavailableCommandsSayTheyComeLater() {
        const std::string html =
            "<h3>FTP</h3><!--unavailable 32773: <p>FTP comes later.</p>-->"
            "<h3>Basic</h3><!--unavailable 32786: <p>Basic comes later.</p>-->"
            "<!-- an ordinary comment -->";
        QCOMPARE(HelpTextForThisBuild(html), html);  // no check: everything is there
        // Only the FTP command is reported as unavailable, so only the block numbered 32773 is
        // opened up. Its comment marks vanish, and the space after the colon stays in front of the
        // paragraph. The block for 32786 and the ordinary comment remain as they are.
        SetHelpAvailability([](int command) { return command != ID_INTERNET_FTP; });
        QCOMPARE(HelpTextForThisBuild(html),
                 std::string("<h3>FTP</h3> <p>FTP comes later.</p>"
                             "<h3>Basic</h3><!--unavailable 32786: <p>Basic comes later.</p>-->"
                             "<!-- an ordinary comment -->"));

        // The help file itself: FTP's section and contents entry say so, the archive's do not.
        QVERIFY(OpenHelp(FindTaskKind(kTypeFtp)->helpContext));
        const QString shown = HelpBrowser()->toPlainText();
        QVERIFY(shown.contains("FTP (later)"));
        QVERIFY(!shown.contains("basic archive (later)"));
        QCOMPARE(shown.count("This kind of task comes in a later version"), 1);
        QVERIFY(shown.contains("for example Archive > Basic"));
        // The check is cleared here because cleanup does not do it, and later tests expect the
        // full text.
        SetHelpAvailability({});
    }

    void missingFileFailsToLaunch() {
        SetHelpFilePath(QDir::temp().filePath("no-such-help-file.html").toStdString());
        // The script takes the failure message; a real box would wait for a click.
        MessageBoxScript boxes;
        QVERIFY(!OpenHelp(kHelpSchedule));
        QCOMPARE(boxes.Texts(), std::vector<std::string>{"Failed to launch help."});
        QCOMPARE(boxes.shown[0].caption, "Vantrell");
        QVERIFY(!HelpBrowser());
    }

    void defaultFileSitsBesideTheExecutable() {
        // This clears the path set by init, so that HelpFilePath falls back to its default.
        // completeBaseName drops only the last suffix: "a.b.exe" gives "a.b".
        SetHelpFilePath({});
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        const QString expected = exe.absolutePath() + "/" + exe.completeBaseName() + ".html";
        QCOMPARE(QString::fromStdString(HelpFilePath()), expected);
        QVERIFY2(QFileInfo::exists(expected),
                 "the build copies the help file beside the executable");
        QVERIFY(OpenHelp(0));
    }

    void dialogHelpOpensTheDialogsTopic() {
        CDialog dlg(IDD_VANTRELL_DIALOG);
        Click(dlg, ID_HELP);  // the "&Help" button, standard help command
        QVERIFY(HelpBrowser());
        QCOMPARE(HelpBrowser()->source().fragment(), "131174");
        // The viewer is closed in between, so the second fragment can come only from the F1 key
        // and not from the earlier click.
        CloseHelp();
        // The key goes to the task list, a child control, and must still open the topic of the
        // whole dialog.
        QTest::keyClick(dlg.GetDlgItem(IDC_TASK_LIST), Qt::Key_F1);
        QCOMPARE(HelpBrowser()->source().fragment(), "131174");
    }
};

QTEST_MAIN(HelpTest)
#include "ui_help_test.moc"
