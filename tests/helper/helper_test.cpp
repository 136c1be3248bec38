// The helper runtime as a real program: the Program class starting scripts and opening documents,
// the Alarm class's sounds and window, its parameters and report.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "AlarmSound.h"
#include "AlarmWindow.h"
#include "CommandLine.h"
#include "HelperLauncher.h"
#include "NullSinkServer.h"
#include "PlayingAlarms.h"
#include "ProcessStart.h"
#include "ReminderWindow.h"
#include "StoreTestSupport.h"
#include "WaitFor.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

class HelperTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fs::create_directories(Path("B/Programs"));
        m_base = Path("B");
        m_programs = Path("B/Programs");
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    }
    void TearDown() override {
        setenv("PATH", m_path.c_str(), 1);
        unsetenv("VANTRELL_ALARM_WAV");
        TempDirTest::TearDown();
    }
    // Runs the helper to its end with the class and its arguments; its exit status.
    int RunHelper(const std::string& className, const std::vector<std::string>& classArgs) {
        std::vector<std::string> argv = {VANTRELL_HELPER, "-cp", m_programs, className};
        argv.insert(argv.end(), classArgs.begin(), classArgs.end());
        int exitCode = -1;
        EXPECT_TRUE(RunToEnd(argv, exitCode).started);
        return exitCode;
    }
    std::string Script(const std::string& name, const std::string& body) {
        std::string path = Path(name);
        WriteAll(path, "#!/bin/sh\n" + body);
        chmod(path.c_str(), 0755);
        return path;
    }
    // A script that writes its arguments as [a][b]... into `out`.
    std::string ArgsScript(const std::string& name, const std::string& out) {
        return Script(name, "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" + out +
                                ".part\"\nmv \"" + out + ".part\" \"" + out + "\"\n");
    }
    std::string RunsLog() { return ReadAll(m_programs + "/runs.log"); }

    std::string m_base, m_programs, m_path;
};

TEST_F(HelperTest, ProgramStartsAScriptWithItsArguments) {
    const std::string out = Path("args.txt");
    const std::string script = ArgsScript("my script.sh", out);
    WriteAll(m_programs + "/ProgramData.txt",
             ParameterFileText({script, "one \"two words\" a\\\"b", m_base}));
    EXPECT_EQ(RunHelper("Program", {m_programs + "/ProgramData.txt"}), 0);
    ASSERT_TRUE(WaitForFile(out));
    EXPECT_EQ(ReadAll(out), "[one][two words][a\"b]");
    EXPECT_NE(RunsLog().find(" Executable Task: started " + script + "\n"), std::string::npos);
}

TEST_F(HelperTest, ProgramOpensADocumentWithTheDesktopOpener) {
    fs::create_directory(Path("bin"));
    const std::string out = Path("opened.txt");
    ArgsScript("bin/xdg-open", out);
    setenv("PATH", (Path("bin") + ":" + m_path).c_str(), 1);
    const std::string document = Path("report.doc");
    WriteAll(document, "text");
    WriteAll(m_programs + "/ProgramData.txt", ParameterFileText({document, "/p", m_base}));
    EXPECT_EQ(RunHelper("Program", {m_programs + "/ProgramData.txt"}), 0);
    EXPECT_EQ(ReadAll(out), "[" + document + "]");
    EXPECT_NE(RunsLog().find(" Executable Task: opened " + document + "\n"), std::string::npos);

    // An opener that fails is recorded.
    Script("bin/xdg-open", "exit 4\n");
    EXPECT_EQ(RunHelper("Program", {m_programs + "/ProgramData.txt"}), 1);
    EXPECT_NE(
        RunsLog().find("Executable Task: the opener failed on " + document + " (exit status 4)"),
        std::string::npos);
}

// A relative path names the file beside the helper's working directory: that program is run
// (not one of the same name on PATH), and a document whose name begins with '-' is handed to the
// opener as a file, not as an option.
TEST_F(HelperTest, ProgramTakesARelativePathFromItsWorkingDirectory) {
    fs::create_directories(Path("work"));
    fs::create_directory(Path("bin"));
    const std::string out = Path("out.txt");
    ArgsScript("work/probe.sh", out);
    Script("bin/probe.sh", "echo '[elsewhere]' > \"" + out + "\"\n");
    ArgsScript("bin/xdg-open", out);
    setenv("PATH", (Path("bin") + ":" + m_path).c_str(), 1);
    WriteAll(Path("work/-notes.txt"), "text");
    const fs::path before = fs::current_path();
    fs::current_path(Path("work"));

    WriteAll(m_programs + "/ProgramData.txt", ParameterFileText({"probe.sh", "a b", m_base}));
    EXPECT_EQ(RunHelper("Program", {m_programs + "/ProgramData.txt"}), 0);
    EXPECT_TRUE(WaitForFile(out));
    EXPECT_EQ(ReadAll(out), "[a][b]");
    fs::remove(out);

    WriteAll(m_programs + "/ProgramData.txt", ParameterFileText({"-notes.txt", "", m_base}));
    EXPECT_EQ(RunHelper("Program", {m_programs + "/ProgramData.txt"}), 0);
    EXPECT_EQ(ReadAll(out), "[./-notes.txt]");
    fs::current_path(before);
}

TEST_F(HelperTest, ProgramFailuresAreRecorded) {
    WriteAll(m_programs + "/ProgramData.txt", ParameterFileText({Path("missing"), "", m_base}));
    EXPECT_EQ(RunHelper("Program", {m_programs + "/ProgramData.txt"}), 1);
    EXPECT_EQ(RunHelper("Program", {m_programs + "/none.txt"}), 1);
    EXPECT_EQ(RunHelper("Nothing", {}), 2);
    EXPECT_EQ(RunHelper("www", {m_programs + "/www.txt"}), 2);
    const std::string log = RunsLog();
    EXPECT_NE(log.find(" Executable Task: not found: " + Path("missing") + "\n"),
              std::string::npos);
    EXPECT_NE(log.find(" Executable Task: cannot read the parameter file"), std::string::npos);
    EXPECT_NE(log.find(" Nothing Task: no such class\n"), std::string::npos);
}

// Reads a WAV written by the helper: its samples, after checking the header.
std::vector<std::int16_t> ReadWav(const std::string& path) {
    const std::string bytes = ReadAll(path);
    EXPECT_GE(bytes.size(), 44u);
    if (bytes.size() < 44) return {};
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(24), static_cast<std::uint32_t>(kAlarmSampleRate));
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(u32(40), bytes.size() - 44);
    std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

// What tells the sounds apart: how often the wave crosses zero (pitch) and how much of the time
// is quiet (rhythm).
struct SoundShape {
    double crossingsPerSecond = 0;
    double quietShare = 0;
};
SoundShape Shape(const std::vector<std::int16_t>& samples) {
    SoundShape shape;
    long crossings = 0, quietFrames = 0, frames = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0) && samples[i] != 0;
    const std::size_t frame = kAlarmSampleRate / 100;
    for (std::size_t at = 0; at + frame <= samples.size(); at += frame, ++frames) {
        double energy = 0;
        for (std::size_t i = at; i < at + frame; ++i) energy += double(samples[i]) * samples[i];
        quietFrames += std::sqrt(energy / frame) < 300;
    }
    shape.crossingsPerSecond = double(crossings) * kAlarmSampleRate / double(samples.size());
    shape.quietShare = double(quietFrames) / double(frames);
    return shape;
}

TEST_F(HelperTest, AlarmWritesEachSoundForItsDurationAndTheSoundsDiffer) {
    const int seconds[] = {15, 30, 60, 120};
    std::vector<SoundShape> shapes;
    for (int sound = 0; sound < 4; ++sound) {
        const std::string wav = Path("alarm" + std::to_string(sound) + ".wav");
        setenv("VANTRELL_ALARM_WAV", wav.c_str(), 1);
        // Sound n for duration n: every code of both is read.
        ASSERT_EQ(RunHelper("Alarm", {m_base, std::to_string(sound), std::to_string(sound)}), 0);
        const auto samples = ReadWav(wav);
        EXPECT_EQ(samples.size(), std::size_t(seconds[sound]) * kAlarmSampleRate) << sound;
        // Not silence: every second has sound in it.
        for (std::size_t s = 0; s + kAlarmSampleRate <= samples.size(); s += kAlarmSampleRate) {
            int peak = 0;
            for (std::size_t i = s; i < s + kAlarmSampleRate; ++i)
                peak = std::max(peak, std::abs(int(samples[i])));
            ASSERT_GT(peak, 1000) << "sound " << sound << " second " << s / kAlarmSampleRate;
        }
        shapes.push_back(Shape(samples));
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            const double pitch =
                std::abs(shapes[a].crossingsPerSecond - shapes[b].crossingsPerSecond) /
                std::max(shapes[a].crossingsPerSecond, shapes[b].crossingsPerSecond);
            const double rhythm = std::abs(shapes[a].quietShare - shapes[b].quietShare);
            EXPECT_TRUE(pitch > 0.25 || rhythm > 0.15)
                << "sounds " << a << " and " << b << ": crossings " << shapes[a].crossingsPerSecond
                << "/" << shapes[b].crossingsPerSecond << ", quiet " << shapes[a].quietShare << "/"
                << shapes[b].quietShare;
        }
    EXPECT_NE(
        RunsLog().find(" Alarms Task: sound 2 for 60 s written to " + Path("alarm2.wav") + "\n"),
        std::string::npos);
}

TEST_F(HelperTest, AlarmWithoutAnyAudioPlayerSaysSoAndEnds) {
    fs::create_directory(Path("empty"));
    setenv("PATH", Path("empty").c_str(), 1);
    int exitCode = -1;
    ASSERT_TRUE(RunToEnd({VANTRELL_HELPER, "-cp", m_programs, "Alarm", m_base, "0", "0"}, exitCode)
                    .started);
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(RunsLog().find(" Alarms Task: no audio player found"), std::string::npos);

    // Players that are there but find no device.
    fs::create_directory(Path("bin"));
    for (const char* player : {"pw-play", "paplay", "aplay"})
        Script(std::string("bin/") + player, "exit 1\n");
    setenv("PATH", Path("bin").c_str(), 1);
    ASSERT_TRUE(RunToEnd({VANTRELL_HELPER, "-cp", m_programs, "Alarm", m_base, "3", "0"}, exitCode)
                    .started);
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(RunsLog().find(" Alarms Task: no audio device could play the alarm"),
              std::string::npos);
}

TEST_F(HelperTest, AlarmPlaysThroughTheFirstWorkingPlayer) {
    fs::create_directory(Path("bin"));
    Script("bin/pw-play", "exit 1\n");
    Script("bin/paplay", "cp \"$1\" \"" + Path("played.wav") + "\"\n");
    setenv("PATH", (Path("bin") + ":" + m_path).c_str(), 1);
    EXPECT_EQ(RunHelper("Alarm", {m_base, "1", "0"}), 0);
    EXPECT_EQ(ReadWav(Path("played.wav")).size(), std::size_t(15) * kAlarmSampleRate);
    EXPECT_NE(RunsLog().find(" Alarms Task: sound 1 for 15 s played\n"), std::string::npos);
}

// A two-minute alarm that plays on a real sound server stops when the program asks, through the
// function its tray menu calls: the sound ends at once and the run is recorded as stopped, with
// or without the alarm's window. Only that helper of this user for that store is signalled.
TEST_F(HelperTest, APlayingAlarmStopsWhenTheProgramAsks) {
    NullSinkServer sound(Path("pulse"));
    ASSERT_TRUE(sound.Up());
    fs::create_directory(Path("run"));
    chmod(Path("run").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", Path("run").c_str(), 1);
    fs::create_directory(Path("bin"));  // pw-play, where one is installed, would not use the sink
    fs::create_symlink("/usr/bin/paplay", Path("bin/paplay"));
    setenv("PATH", (Path("bin") + ":/usr/bin:/bin").c_str(), 1);
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "with its window" : "without a display");
        if (window)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        else
            unsetenv("QT_QPA_PLATFORM");
        const std::size_t logged = RunsLog().size();
        ASSERT_TRUE(
            StartDetached({VANTRELL_HELPER, "-cp", m_programs, "Alarm", m_base, "1", "3"}).started);
        std::vector<int> playing;
        ASSERT_TRUE(WaitFor([&] {
            playing = PlayingAlarmsFor(m_programs);
            return playing.size() == 1 && sound.Streams() == 1;
        }));
        const int pid = playing.front();
        EXPECT_TRUE(IsAlarmHelperFor(pid, m_programs));
        EXPECT_FALSE(IsAlarmHelperFor(pid, m_programs + "/other"));
        // Another store's program stops nothing, and a file that names a process that is no
        // alarm helper (this test) is not believed: it is removed, and nothing is signalled.
        const std::string alarms = PlayingAlarmsDirectory();
        ASSERT_EQ(alarms, Path("run") + "/alarms");
        const std::string forged = alarms + "/" + std::to_string(getpid());
        WriteAll(forged, m_programs + "\n");
        EXPECT_EQ(StopPlayingAlarms(Path("C/Programs")), 0);
        EXPECT_TRUE(fs::exists(forged));
        EXPECT_EQ(PlayingAlarmsFor(m_programs), std::vector<int>{pid});
        EXPECT_FALSE(fs::exists(forged));

        EXPECT_EQ(StopPlayingAlarms(m_programs), 1);
        EXPECT_TRUE(WaitFor([&] { return sound.Streams() == 0; }, 10));
        EXPECT_TRUE(WaitFor([&] { return !fs::exists("/proc/" + std::to_string(pid)); }, 10));
        EXPECT_TRUE(PlayingAlarmsFor(m_programs).empty());
        EXPECT_FALSE(fs::exists(alarms + "/" + std::to_string(pid)));
        EXPECT_NE(RunsLog().find(" Alarms Task: sound 1 for 120 s stopped\n", logged),
                  std::string::npos);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);  // as main set it for the other tests
    unsetenv("XDG_RUNTIME_DIR");
}

// Through the launcher with the real helper as the runtime: quick successive runs of the same
// kind each get their own parameters.
TEST_F(HelperTest, SuccessiveProgramRunsEachGetTheirOwnParameters) {
    fs::create_directories(Path("B/jre/bin"));
    fs::create_symlink(VANTRELL_HELPER, HelperRuntimePath(m_base));
    const std::string paramPath = m_programs + "/ProgramData.txt";
    const std::string args =
        HelperArgumentString(QuoteArgument(m_programs), "Program", QuoteArgument(paramPath));
    for (int i = 0; i < 5; ++i) {
        const std::string out = Path("out" + std::to_string(i));
        const HelperParameterFile params{
            paramPath,
            {ArgsScript("s" + std::to_string(i), out), "run " + std::to_string(i), m_base}};
        EXPECT_EQ(LaunchHelper(HelperRuntimePath(m_base), args, &params), "None");
    }
    for (int i = 0; i < 5; ++i) {
        const std::string out = Path("out" + std::to_string(i));
        ASSERT_TRUE(WaitForFile(out)) << i;
        EXPECT_EQ(ReadAll(out), "[run][" + std::to_string(i) + "]");
    }
}

// A runner that stopped waiting (it closed its ends of the ready and report pipes) does not
// end the helper by SIGPIPE: the program is started and the run recorded all the same.
TEST_F(HelperTest, AHelperWhoseRunnerStoppedListeningStillDoesItsJob) {
    const std::string out = Path("out");
    const std::string paramPath = m_programs + "/ProgramData.txt";
    WriteAll(paramPath, ArgsScript("s.sh", out) + "\r\nlate\r\n" + m_base);
    int ready[2], report[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    close(ready[0]);
    close(report[0]);
    ProcessStartOptions options;
    options.passFd = ready[1];
    options.inheritedFd = 3;
    options.moreFd = report[1];
    options.moreInheritedFd = 4;
    options.extraEnvironment = {"VANTRELL_HELPER_READY_FD=3", "VANTRELL_HELPER_REPORT_FD=4",
                                "VANTRELL_TASK_TITLE=Late"};
    ASSERT_TRUE(
        StartDetachedWith({VANTRELL_HELPER, "-cp", m_programs, "Program", paramPath}, options)
            .started);
    close(ready[1]);
    close(report[1]);
    ASSERT_TRUE(WaitForFile(out));
    EXPECT_EQ(ReadAll(out), "[late]");
    ASSERT_TRUE(WaitFor(
        [&] { return RunsLog().find(" Executable Task 'Late': started ") != std::string::npos; }));
}

// The task's title reaches the helper for its notifications, and goes no further.
TEST_F(HelperTest, TheTaskTitleIsNotHandedToTheStartedProgram) {
    fs::create_directories(Path("B/jre/bin"));
    fs::create_symlink(VANTRELL_HELPER, HelperRuntimePath(m_base));
    const std::string out = Path("env.txt");
    const std::string script =
        Script("env.sh", "printf '%s' \"${VANTRELL_TASK_TITLE-unset}\" > \"" + out +
                             ".part\"\n"
                             "mv \"" +
                             out + ".part\" \"" + out + "\"\n");
    const std::string paramPath = m_programs + "/ProgramData.txt";
    const HelperParameterFile params{paramPath, {script, "", m_base}};
    EXPECT_EQ(LaunchHelper(HelperRuntimePath(m_base),
                           HelperArgumentString(QuoteArgument(m_programs), "Program",
                                                QuoteArgument(paramPath)),
                           &params, "Nightly report"),
              "None");
    ASSERT_TRUE(WaitForFile(out));
    EXPECT_EQ(ReadAll(out), "unset");
}

// The alarm's window: "Stop alarm" ends a long sound at once; a sound that ends closes it; a
// player that is missing or fails hands on to the next.
TEST(AlarmWindow, StopAlarmEndsTheSoundAtOnce) {
    AlarmPlayback window("Wake up: 120 seconds", {{"/nonexistent/pw-play"}, {"sleep", "120"}});
    window.show();
    window.Start();
    QTimer::singleShot(0, &window, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(window.Player().state() == QProcess::Running, 10000);
        EXPECT_EQ(window.windowTitle(), "Vantrell Alarm");
        EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
        auto* stop = window.findChild<QPushButton*>("stop");
        ASSERT_TRUE(stop);
        EXPECT_EQ(stop->text(), "Stop alarm");
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    window.exec();
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(window.Stopped());
    EXPECT_FALSE(window.Played());
    EXPECT_EQ(window.Player().state(), QProcess::NotRunning);
    EXPECT_FALSE(window.isVisible());

    // Escape (and the close box, which rejects the same way) stops it as well.
    AlarmPlayback escaped("Wake up", {{"sleep", "120"}});
    escaped.show();
    escaped.Start();
    QTimer::singleShot(0, &escaped, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(escaped.Player().state() == QProcess::Running, 10000);
        QTest::keyClick(&escaped, Qt::Key_Escape);
    });
    escaped.exec();
    EXPECT_TRUE(escaped.Stopped());
    EXPECT_EQ(escaped.Player().state(), QProcess::NotRunning);
}

TEST(AlarmWindow, ClosesWhenTheSoundEnds) {
    struct Case {
        std::vector<std::vector<std::string>> players;
        bool played, anyStarted;
    };
    const Case cases[] = {
        {{{"true"}}, true, true},
        {{{"false"}, {"true"}}, true, true},
        {{{"false"}}, false, true},
        {{{"/nonexistent/aplay"}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << &c - cases);
        AlarmPlayback window("Alarm", c.players);
        window.show();
        window.Start();
        window.exec();
        EXPECT_EQ(window.Played(), c.played) << c.players.front().front();
        EXPECT_EQ(window.AnyPlayerStarted(), c.anyStarted) << c.players.front().front();
        EXPECT_FALSE(window.Stopped());
    }
}

TEST(ReminderWindow, ShowsTheMessageOnTopAndClosesOnOk) {
    EXPECT_EQ(ReminderText(""), "This is a Message Reminder");
    EXPECT_EQ(ReminderText("NoData"), "This is a Message Reminder");
    const std::string message = "Call \"Bob\"\nabout <b>the</b> report";
    EXPECT_EQ(ReminderText(message), QString::fromStdString(message));

    std::unique_ptr<QDialog> window(MakeReminderWindow(ReminderText(message)));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->windowTitle(), "Vantrell Reminder");
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // Shown as plain text: the markup stays as typed.
    auto* view = window->findChild<QTextEdit*>("message");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->toPlainText(), QString::fromStdString(message));
    EXPECT_TRUE(view->isReadOnly());
    QPushButton* ok = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text().remove('&') == "OK") ok = button;
    ASSERT_TRUE(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST(ReminderWindow, FourHundredCharactersFitOnScreen) {
    QString sentences;
    while (sentences.size() < 400)
        sentences += "Remember the quarterly backup of the shared drive. ";
    sentences.truncate(400);
    const QString oneWord(400, 'x');  // a long link or path has no blank to wrap at
    QString lines;
    while (lines.size() < 400) lines += "a\n";  // Ctrl+Enter after every letter
    for (const QString& text : {sentences, oneWord, lines}) {
        std::unique_ptr<QDialog> window(MakeReminderWindow(text));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        auto* view = window->findChild<QTextEdit*>("message");
        ASSERT_TRUE(view);
        const std::string what = text.left(10).toStdString();
        EXPECT_EQ(view->toPlainText(), text) << what;
        // Nothing is cut at the side, all of it can be seen (scrolling when it is long), and the
        // window with its OK button fits a small screen.
        const QTextDocument* doc = view->document();
        EXPECT_LE(doc->idealWidth(), view->viewport()->width()) << what;
        EXPECT_GE(view->viewport()->height() + view->verticalScrollBar()->maximum(),
                  static_cast<int>(doc->size().height()))
            << what;
        EXPECT_LE(window->width(), 800) << what;
        EXPECT_LE(window->height(), 600) << what;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Also when the tests are only listed, which happens without the test environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
