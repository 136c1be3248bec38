// Always there: the autostart entry that Configure > Computer writes and removes, the --hidden
// start with and without a tray, and a second start on the same store, as a real second process.
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalServer>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "Autostart.h"
#include "DialogDriver.h"
#include "InstanceChannel.h"
#include "InstanceLock.h"
#include "ResourceIds.h"
#include "SchedulerDlg.h"

namespace fs = std::filesystem;

namespace {

// Runs the window modally; `step` runs once its start-up is over, shown or hidden.
void RunStarted(CSchedulerDlg& window, std::function<void(CSchedulerDlg&)> step) {
    window.SetClock([] { return kNow; });
    bool ran = false;
    // Runs in real time, unlike the window's own clock, which SetClock pins to kNow, so the
    // 20-second limit below works although the window sees no time pass.
    QElapsedTimer clock;
    clock.start();
    std::function<void()> poll = [&] {
        // Polls every 10 ms until the window is in its modal loop and either on screen or in the
        // tray. Accepting both states lets the same helper serve the normal and the --hidden
        // starts.
        if (window.IsRunningModal() && (window.isVisible() || window.IsHiddenInTray())) {
            ran = true;
            step(window);
            // A failed QVERIFY in `step` returns from `step` alone, so control still gets here and
            // Exit ends the modal loop. The check skips Exit when `step` has already closed the
            // window.
            if (window.IsRunningModal()) window.SendCommand(ID_OPTIONS_EXIT);
            return;
        }
        if (clock.elapsed() > 20000) {
            // Gives up on a window that never comes up: DoModal returns, `ran` is still false, and
            // the QVERIFY at the end turns the hang into a failure.
            window.EndDialog(IDABORT);
            return;
        }
        QTimer::singleShot(10, poll);
    };
    // Queued before DoModal because DoModal blocks; the first poll runs from the event loop that
    // DoModal starts.
    QTimer::singleShot(0, poll);
    window.DoModal();
    window.OnDestroy();
    QVERIFY(ran);
}

}  // namespace

// Qt Test runs init and cleanup around every slot, so each test has its own directory tree, key
// file and config directory. The environment, the working directory and the tray settings of
// CSchedulerDlg belong to the whole process: a test that changes others than init or cleanup
// resets must put them back itself, as the one that moves HOME does.
class StartTest : public QObject {
    Q_OBJECT

    std::string m_base;
    std::string m_oldDir;
    // XDG_RUNTIME_DIR as it was before init removed it. Empty means there was none to restore, and
    // cleanup then leaves the variable unset.
    std::string m_runtime;

    std::string StorePath() const { return m_base + "/Programs/Archive.txt"; }
    // Holds only while XDG_CONFIG_HOME points to m_base/config; the test that unsets it looks
    // under HOME/.config instead.
    std::string EntryPath() const { return m_base + "/config/autostart/vantrell.desktop"; }

    // Configure > Computer: `step` acts on the open dialog.
    static void Configure(CSchedulerDlg& w, std::function<void(CDialog&)> step) {
        // The step is registered first because the command opens a modal dialog and does not
        // return until it closes. The flag behind `ran` then shows that the dialog really came up;
        // without that check, a command that opened nothing would skip the checks inside `step`
        // unnoticed.
        auto ran = WhenModal(IDD_COMPUTER_CONFIG, std::move(step));
        w.SendCommand(ID_CONFIGURE_COMPUTER);
        QVERIFY(*ran);
    }

    static QString Validate(const std::string& path) {
        QProcess validate;
        validate.start("desktop-file-validate", {QString::fromStdString(path)});
        // Also false when the tool could not be started, so a machine without it fails the test
        // with this text and does not pass unvalidated.
        if (!validate.waitForFinished(30000))
            return "desktop-file-validate did not run (desktop-file-utils)";
        const QString said = validate.readAllStandardOutput() + validate.readAllStandardError();
        // An empty result means no complaint. Any output counts as one even with exit code 0, so
        // mere warnings about an entry fail the tests too.
        return validate.exitCode() == 0 && said.trimmed().isEmpty() ? QString() : said;
    }

  private slots:
    void init() {
        m_base = MakeTempDir("vantrell-start");
        QVERIFY(!m_base.empty());
        fs::create_directories(m_base + "/Programs");
        setenv("VANTRELL_KEY_FILE", (m_base + "/store.key").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_base + "/config").c_str(), 1);
        // No session runtime directory: the channel's socket goes to a private one under here.
        setenv("XDG_CACHE_HOME", (m_base + "/cache").c_str(), 1);
        // Read before the unsetenv below. The null check is needed because a std::string must not
        // be built from a null pointer.
        m_runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("VANTRELL_LAUNCHER");
        m_oldDir = fs::current_path().string();
        // The program works from its current directory: the store is Archive.txt in here, and an
        // entry made without a launcher names this directory in its Path key.
        fs::current_path(m_base + "/Programs");
        CSchedulerDlg::SetTrayAvailability({});
        CSchedulerDlg::SetTrayGraceMs(0);
    }
    void cleanup() {
        if (!m_runtime.empty()) setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        unsetenv("XDG_CACHE_HOME");
        CSchedulerDlg::SetTrayAvailability({});
        // Has to come before the directory is deleted: the next init asks for the current path,
        // and that call throws when the working directory no longer exists.
        fs::current_path(m_oldDir);
        fs::remove_all(m_base);
    }

    // ---- start at login ----

    void applyWritesAndRemovesTheAutostartEntry() {
        // A launcher whose path needs quoting in an Exec line.
        const std::string launcher = m_base + "/my apps/van$trell";
        fs::create_directories(m_base + "/my apps");
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before chmod.
        std::ofstream(launcher) << "#!/bin/sh\n";
        chmod(launcher.c_str(), 0755);
        setenv("VANTRELL_LAUNCHER", launcher.c_str(), 1);
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunStarted(window, [&](CSchedulerDlg& w) {
            Configure(w, [&](CDialog& d) {
                QVERIFY(!IsChecked(d, IDC_CONFIG_START_AT_LOGIN));
                Click(d, IDC_CONFIG_START_AT_LOGIN);
                Click(d, IDC_CONFIG_APPLY);
            });
            QCOMPARE(w.m_strWakeDelay, std::string("1"));  // the delay as before
            const std::string entry = ReadFile(EntryPath());
            // The C++ literal stands for two backslashes before the dollar sign in the file. A
            // reader of the entry undoes two layers: the string escape turns van\\$trell into
            // van\$trell, and the Exec quoting turns that into van$trell. One backslash fewer
            // would make a broken string escape.
            QVERIFY2(entry.find("\nExec=\"" + m_base + "/my apps/van\\\\$trell\" --hidden\n") !=
                         std::string::npos,
                     entry.c_str());
            const QString complaint = Validate(EntryPath());
            QVERIFY2(complaint.isEmpty(), qPrintable(complaint));

            // The box shows the entry; Cancel and Enter change nothing, Apply removes it.
            for (int key : {0, int(Qt::Key_Return)}) {
                Configure(w, [&](CDialog& d) {
                    QVERIFY(IsChecked(d, IDC_CONFIG_START_AT_LOGIN));
                    Click(d, IDC_CONFIG_START_AT_LOGIN);
                    if (key)
                        QTest::keyClick(d.GetDlgItem(IDC_CONFIG_DELAY), Qt::Key(key));
                    else
                        Click(d, IDC_CONFIG_CANCEL);
                });
                QVERIFY(fs::exists(EntryPath()));
            }
            Configure(w, [&](CDialog& d) {
                // The entry still exists, so the box opens ticked and this click clears it.
                Click(d, IDC_CONFIG_START_AT_LOGIN);
                SetItemText(d, IDC_CONFIG_DELAY, "3");
                Click(d, IDC_CONFIG_APPLY);
            });
            QVERIFY(!fs::exists(EntryPath()));
            QCOMPARE(w.m_strWakeDelay, std::string("3"));
            // A refused delay applies neither.
            Configure(w, [&](CDialog& d) {
                Click(d, IDC_CONFIG_START_AT_LOGIN);
                // One above the highest delay accepted. The box is ticked in the same Apply, so
                // the missing entry afterwards shows that the delay is checked before anything is
                // written. The refusal leaves the dialog open, hence the Cancel.
                SetItemText(d, IDC_CONFIG_DELAY, "60");
                Click(d, IDC_CONFIG_APPLY);
                Click(d, IDC_CONFIG_CANCEL);
            });
            QVERIFY(!fs::exists(EntryPath()));
        });
        // The list covers the whole run, so it also proves that the successful Applies and the
        // abandoned dialogs showed no box.
        QCOMPARE(boxes.Texts(),
                 std::vector<std::string>{"Please enter an integer between 0 and 59."});
    }

    void withoutALauncherTheEntryStartsTheProgramInItsDirectory() {
        unsetenv("XDG_CONFIG_HOME");
        const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        // With XDG_CONFIG_HOME unset the entry goes to .config under HOME; pointing HOME at the
        // temporary directory keeps the test away from the real autostart entry of whoever runs
        // it.
        setenv("HOME", m_base.c_str(), 1);
        CSchedulerDlg window;
        RunStarted(window, [&](CSchedulerDlg& w) {
            Configure(w, [&](CDialog& d) {
                Click(d, IDC_CONFIG_START_AT_LOGIN);
                Click(d, IDC_CONFIG_APPLY);
            });
        });
        // Restored before the checks, since a failing check returns from the function at once.
        // XDG_CONFIG_HOME needs no such care because init sets it for each test.
        setenv("HOME", oldHome.c_str(), 1);
        const std::string path = m_base + "/.config/autostart/vantrell.desktop";
        const std::string entry = ReadFile(path);
        // The window runs inside the test program, so the program path expected in the entry is
        // that of the test itself.
        QVERIFY2(entry.find("\nExec=\"" + QCoreApplication::applicationFilePath().toStdString() +
                            "\" --hidden\n") != std::string::npos,
                 entry.c_str());
        QVERIFY2(entry.find("\nPath=" + m_base + "/Programs\n") != std::string::npos,
                 entry.c_str());
        const QString complaint = Validate(path);
        QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
    }

    void anEntryThatCannotBeWrittenSaysWhy() {
        // init names this path in XDG_CONFIG_HOME but does not create it. A plain file there makes
        // it impossible to create the autostart directory below it, whatever rights the test runs
        // with.
        std::ofstream(m_base + "/config") << "a file where the directory should be";
        CSchedulerDlg window;
        MessageBoxScript boxes;
        RunStarted(window, [&](CSchedulerDlg& w) {
            Configure(w, [&](CDialog& d) {
                Click(d, IDC_CONFIG_START_AT_LOGIN);
                Click(d, IDC_CONFIG_APPLY);
            });
        });
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QVERIFY2(boxes.shown[0].text.find(m_base + "/config") != std::string::npos,
                 boxes.shown[0].text.c_str());
        QVERIFY2(boxes.shown[0].text.find("Not a directory") != std::string::npos,
                 boxes.shown[0].text.c_str());
    }

    // An entry the user or the desktop has changed: a change of the delay alone leaves it as it
    // is, link and all; the box shows whether it starts; ticking it lays our keys over theirs,
    // keeps the rest, and replaces a link at its place without writing through it.
    void theEntryChangesOnlyWithTheBoxAndKeepsTheUsersKeys() {
        const std::string theirs =
            "# mine\n"
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Vantrell\n"
            "Name[de]=Vantrell Planer\n"
            "Exec=/old/place/vantrell --hidden\n"
            "X-GNOME-Autostart-enabled=false\n"
            "X-GNOME-Autostart-Delay=30\n"
            "\n"
            "[Desktop Action Extra]\n"
            "Name=Extra\n"
            "Exec=/bin/true\n";
        const std::string target = m_base + "/dotfiles/vantrell.desktop";
        fs::create_directories(m_base + "/dotfiles");
        fs::create_directories(m_base + "/config/autostart");
        for (const bool linked : {false, true}) {
            // Removes the entry the first pass left. Without this the second pass could not create
            // its symlink at the same place.
            fs::remove(EntryPath());
            std::ofstream(linked ? target : EntryPath()) << theirs;
            if (linked) fs::create_symlink(target, EntryPath());
            {
                CSchedulerDlg window;
                RunStarted(window, [&](CSchedulerDlg& w) {
                    Configure(w, [&](CDialog& d) {
                        QVERIFY(!IsChecked(d, IDC_CONFIG_START_AT_LOGIN));  // switched off
                        SetItemText(d, IDC_CONFIG_DELAY, "5");
                        Click(d, IDC_CONFIG_APPLY);
                    });
                    QCOMPARE(w.m_strWakeDelay, std::string("5"));
                    QCOMPARE(fs::is_symlink(EntryPath()), linked);
                    QCOMPARE(ReadFile(EntryPath()), theirs);

                    Configure(w, [&](CDialog& d) {
                        Click(d, IDC_CONFIG_START_AT_LOGIN);
                        Click(d, IDC_CONFIG_APPLY);
                    });
                });
            }  // the window lets go of the store
            QVERIFY(!fs::is_symlink(EntryPath()));
            if (linked) QCOMPARE(ReadFile(target), theirs);
            const std::string entry = ReadFile(EntryPath());
            const std::string program = QCoreApplication::applicationFilePath().toStdString();
            // Each key of ours appears once, with theirs replaced: the old Exec is gone and
            // enabled=false has become true. Keys we do not write, Name[de] and the delay of 30,
            // follow unchanged. The Name and Exec of the second group stay, so the merge is
            // confined to [Desktop Entry].
            QCOMPARE(entry,
                     "# mine\n"
                     "[Desktop Entry]\n"
                     "Type=Application\n"
                     "Name=Vantrell\n"
                     "Comment=Run your tasks on schedule, hidden in the system tray\n"
                     "Exec=\"" +
                         program +
                         "\" --hidden\n"
                         "Path=" +
                         m_base +
                         "/Programs\n"
                         "Icon=vantrell\n"
                         "Terminal=false\n"
                         "X-GNOME-Autostart-enabled=true\n"
                         "Name[de]=Vantrell Planer\n"
                         "X-GNOME-Autostart-Delay=30\n"
                         "\n"
                         "[Desktop Action Extra]\n"
                         "Name=Extra\n"
                         "Exec=/bin/true\n");
            // Now on: a change of the delay alone still writes nothing.
            const auto written = fs::last_write_time(EntryPath());
            CSchedulerDlg again;
            RunStarted(again, [&](CSchedulerDlg& w) {
                Configure(w, [&](CDialog& d) {
                    QVERIFY(IsChecked(d, IDC_CONFIG_START_AT_LOGIN));
                    SetItemText(d, IDC_CONFIG_DELAY, "7");
                    Click(d, IDC_CONFIG_APPLY);
                });
            });
            QCOMPARE(ReadFile(EntryPath()), entry);
            // Equal contents would not reveal a rewrite with the same bytes; the unchanged time
            // does.
            QVERIFY(fs::last_write_time(EntryPath()) == written);
        }
    }

    // Launcher paths with every character the Exec rules treat specially: the entry validates,
    // and the desktop's own launcher (GLib's, through gio) starts exactly that file.
    void launcherPathsWithSpecialCharactersStartAsWritten() {
        const std::string ran = m_base + "/ran.txt";
        for (const std::string name : {"50% off", "tab\there", "carriage\rreturn", "line\nend",
                                       "back\\slash", "quote\"d", "dollar$HOME", "tick`s`"}) {
            const std::string dir = m_base + "/apps/" + name;
            fs::create_directories(dir);
            const std::string launcher = dir + "/van trell";
            // The script records the path it was started under and its arguments. The special
            // characters are in the launcher's directory name, not in the path of ran.txt, so the
            // script's own quoting stays simple.
            std::ofstream(launcher) << "#!/bin/sh\nprintf '%s' \"$0 $*\" > '" << ran << "'\n";
            chmod(launcher.c_str(), 0755);
            const std::string text = AutostartEntryText(launcher, "/unused", "/unused");
            QVERIFY2(!text.empty(), name.c_str());
            const std::string path = m_base + "/entry.desktop";
            std::ofstream(path, std::ios::trunc) << text;
            const QString complaint = Validate(path);
            QVERIFY2(complaint.isEmpty(),
                     qPrintable(QString::fromStdString(name) + ": " + complaint));
            // A result left from the previous name would satisfy the wait below before the new
            // launcher has run.
            fs::remove(ran);
            QProcess gio;
            gio.start("gio", {"launch", QString::fromStdString(path)});
            QVERIFY2(gio.waitForFinished(30000), "gio did not run (libglib2.0-bin)");
            QVERIFY2(gio.exitCode() == 0,
                     qPrintable(QString::fromStdString(name) + ": " + gio.readAllStandardError()));
            // gio can return before the launcher has finished. The shell creates ran.txt before
            // printf fills it, so existence alone could still mean an empty file.
            QTRY_VERIFY_WITH_TIMEOUT(fs::exists(ran) && fs::file_size(ran) > 0, 10000);
            QCOMPARE(ReadFile(ran), launcher + " --hidden");
        }
        // A control character that no escape carries gives no entry, and Apply says so.
        QCOMPARE(AutostartEntryText(m_base + "/bell\a", "", ""), std::string());
        const AutostartResult refused = SetAutostart(true, "");
        QVERIFY(!refused.ok);
        // The entries above went to entry.desktop, so nothing in this test has written here
        // before, and a file now could come only from the refused call.
        QVERIFY(!fs::exists(EntryPath()));
    }

    // ---- --hidden ----

    void hiddenStartGoesToTheTray() {
        // Replaces the real tray check, so the result does not depend on the desktop the test runs
        // on.
        CSchedulerDlg::SetTrayAvailability([] { return true; });
        CSchedulerDlg window;
        window.m_bStartHidden = true;
        RunStarted(window, [](CSchedulerDlg& w) {
            QVERIFY(!w.isVisible());
            QVERIFY(w.IsHiddenInTray());
            QVERIFY(w.TrayIcon() && w.TrayIcon()->isVisible());
            // Hiding must not stop the scheduler: its timer has to run while only the tray icon
            // shows.
            QVERIFY(w.SchedulerTimer()->isActive());
            QVERIFY(w.m_logLines.back().ends_with(" Vantrell Started"));
            w.OnTrayIcon(123, 0x201);
            QVERIFY(w.isVisible());
            QVERIFY(!w.TrayIcon()->isVisible());
        });
    }

    void hiddenStartWithoutATrayShowsTheWindowAndSaysWhy() {
        CSchedulerDlg::SetTrayAvailability([] { return false; });
        CSchedulerDlg window;
        window.m_bStartHidden = true;
        MessageBoxScript boxes;
        RunStarted(window, [](CSchedulerDlg& w) {
            QVERIFY(w.isVisible());
            QVERIFY(!w.IsHiddenInTray());
            // The grace time is 0 from init, so the window shows without waiting. The reason comes
            // last, after the usual start-up messages, and goes to the message field instead of a
            // box that someone would have to close.
            QVERIFY2(w.m_strSystemMessages.ends_with("\nAll Tasks will Run as per Task Status\n No "
                                                     "system tray: the window stays open"),
                     w.m_strSystemMessages.c_str());
            QCOMPARE(w.GetDlgItemText(IDC_SYSTEM_MESSAGES), w.m_strSystemMessages);
        });
        QCOMPARE(boxes.shown.size(), std::size_t(0));
    }

    void hiddenStartWaitsForATrayThatComesUpLate() {
        QElapsedTimer since;
        since.start();
        // No tray for the first 600 ms, then one, well within the 20 seconds of grace. RunStarted
        // calls its step as soon as the window is visible or hidden, so a window shown too early
        // would fail the checks below.
        CSchedulerDlg::SetTrayAvailability([&] { return since.elapsed() > 600; });
        CSchedulerDlg::SetTrayGraceMs(20000);
        CSchedulerDlg window;
        window.m_bStartHidden = true;
        RunStarted(window, [&](CSchedulerDlg& w) {
            QVERIFY(since.elapsed() > 600);
            QVERIFY(!w.isVisible());
            QVERIFY(w.IsHiddenInTray());
        });
        CSchedulerDlg::SetTrayGraceMs(0);
    }

    // ---- a second start ----

    void aSecondStartBringsTheWindowBackAndEndsQuietly() {
        CSchedulerDlg::SetTrayAvailability([] { return true; });
        {
            SchedulerEngine engine;
            engine.m_strFormatTag = kFormatTag;
            engine.m_strSuspendAll = "No";
            engine.m_strWakeDelay = "0";
            engine.SetTaskCount(0);
            QVERIFY(engine.SaveStoreFile(StorePath()).ok);
        }
        CSchedulerDlg first;
        first.m_bStartHidden = true;
        RunStarted(first, [&](CSchedulerDlg& w) {
            QVERIFY(w.IsHiddenInTray());
            // Without a session runtime directory the socket is in one of the user's own,
            // never under a name in a shared directory.
            QVERIFY2(w.InstanceSocket().starts_with(m_base + "/cache/vantrell/run/vantrell-"),
                     w.InstanceSocket().c_str());
            QCOMPARE(fs::status(m_base + "/cache/vantrell/run").permissions(),
                     fs::perms::owner_all);
            QVERIFY(fs::exists(w.InstanceSocket()));
            QCOMPARE(fs::status(w.InstanceSocket()).permissions() &
                         (fs::perms::group_all | fs::perms::others_all),
                     fs::perms::none);
            const std::string before = ReadFile(StorePath());
            QProcess second;
            // The same working directory leads the second process to the same store, and so to the
            // first one's lock and socket.
            second.setWorkingDirectory(QString::fromStdString(m_base + "/Programs"));
            second.setProcessChannelMode(QProcess::MergedChannels);
            second.start(VANTRELL_PROGRAM, {});
            QVERIFY(second.waitForStarted(30000));
            // The first must keep handling events to answer.
            QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
            const QByteArray said = second.readAll();
            // Checked before the exit code, which means nothing after a crash.
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QVERIFY2(second.exitCode() == 0, said.constData());
            QVERIFY2(!said.contains("already running"), said.constData());
            QVERIFY(w.isVisible());
            QVERIFY(!w.IsHiddenInTray());
            QCOMPARE(ReadFile(StorePath()), before);        // the second one touched nothing
            QCOMPARE(w.m_logLines.size(), std::size_t(1));  // and ran no pass of its own here
        });
        QVERIFY(!fs::exists(first.InstanceSocket()));  // gone with the program
    }

    void aRunningProgramThatDoesNotAnswerGetsTheBox() {
        // The store is held, once with nobody listening and once by a listener that never answers.
        platform::InstanceLock held;
        fs::create_directories(m_base + "/Programs");
        // Held across both passes under the store's own lock name, so each start finds the store
        // taken.
        QVERIFY(held.Acquire(StorePath() + ".lock"));
        for (bool listening : {false, true}) {
            QLocalServer silent;
            if (listening) {
                const QString name = QString::fromStdString(InstanceSocketPath(StorePath()));
                // A socket file left at this path would make listen fail.
                QLocalServer::removeServer(name);
                QVERIFY(silent.listen(name));
            }
            MessageBoxScript boxes;
            CSchedulerDlg second;
            const auto start = std::chrono::steady_clock::now();
            // Called directly, not through RunStarted, which would fail because this window never
            // reaches its running state.
            second.DoModal();  // ends during its start-up
            second.OnDestroy();
            // Both cases must keep trying for about two seconds, so that a first program that is
            // merely busy gets time to answer. The steady clock is unaffected by changes to the
            // system time.
            QVERIFY(std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(1900));
            QCOMPARE(boxes.Texts(),
                     std::vector<std::string>{"Vantrell is already running with the task store " +
                                              StorePath() + ", but it does not answer."});
            // The refused start has not created a store, and its exit code of 1 differs from the 0
            // of a second start that was answered.
            QVERIFY(!fs::exists(StorePath()));
            QCOMPARE(second.ExitCode(), 1);
        }
    }
};

// Supplies main with the application object that widgets need. The moc file included after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(StartTest)
#include "start_test.moc"
