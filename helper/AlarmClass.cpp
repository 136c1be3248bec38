// Alarm: plays one of the four sounds for the chosen time on the default audio device, through
// the first player that works (PipeWire's pw-play, PulseAudio's paplay, ALSA's aplay). With a
// display, a small window shows the alarm while it sounds, with "Stop alarm" to end it early.
// While it sounds the alarm is registered as playing (PlayingAlarms.h), and SIGTERM (what the
// program's "Stop alarm" sends), SIGINT or SIGHUP end it the same way: the player is stopped,
// the files are removed and the run is recorded as stopped.
// With VANTRELL_ALARM_WAV=FILE in the environment the sound is written to FILE at once instead.
#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "AlarmSound.h"
#include "AlarmWindow.h"
#include "FileCalls.h"
#include "HelperClasses.h"
#include "PlayingAlarms.h"
#include "ProcessStart.h"
#include "SmallFiles.h"
#include "TerminationSignals.h"

namespace {

constexpr const char* kClass = "Alarm";

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int RunAlarmClass(const std::vector<std::string>& args) {
    const std::string soundCode = args.size() > 1 ? args[1] : "0";
    const std::string durationCode = args.size() > 2 ? args[2] : "0";
    const int seconds = AlarmSecondsFromCode(durationCode);
    const std::string bytes = WavFileBytes(SynthesizeAlarm(AlarmSoundFromCode(soundCode), seconds));
    const std::string what = "sound " + soundCode + " for " + std::to_string(seconds) + " s";

    if (const char* wav = std::getenv("VANTRELL_ALARM_WAV"); wav && *wav) {
        if (!WriteFile(wav, bytes))
            return FailedRun(kClass, "cannot write the sound file " + std::string(wav));
        RecordRun(kClass, what + " written to " + wav);
        return 0;
    }

    std::error_code error;
    const std::string temp = platform::MakeTemporaryFile(
        (std::filesystem::temp_directory_path(error) / "vantrell-alarm-XXXXXX.wav").string(), 4);
    if (temp.empty()) return FailedRun(kClass, "cannot make a temporary sound file");
    if (!WriteFile(temp, bytes)) {
        platform::DeleteFile(temp);
        return FailedRun(kClass, "cannot write a temporary sound file");
    }
    const std::vector<std::vector<std::string>> players = {
        {"pw-play", temp}, {"paplay", temp}, {"aplay", "-q", temp}};
    // Caught before the alarm is registered, so that a stop sent as soon as it shows counts.
    const int stopFd = platform::CatchTerminationSignals();
    std::string why;
    const std::string registered = platform::RegisterPlayingAlarm(HelperClassPathDir(), &why);
    if (registered.empty())
        std::fprintf(stderr, "vantrell-helper: the alarm cannot be stopped from Vantrell: %s\n",
                     why.c_str());
    struct Unregister {
        const std::string& path;
        ~Unregister() { platform::UnregisterPlayingAlarm(path); }
    } unregister{registered};
    if (HelperHasDisplay()) {
        int argc = 1;
        char name[] = "vantrell-helper";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        const std::string& title = HelperTaskTitle();
        AlarmPlayback window(QString::fromStdString((title.empty() ? std::string("Alarm") : title) +
                                                    ": " + std::to_string(seconds) + " seconds"),
                             players);
        std::unique_ptr<QSocketNotifier> stopNotifier;
        if (stopFd >= 0) {
            stopNotifier = std::make_unique<QSocketNotifier>(stopFd, QSocketNotifier::Read);
            QObject::connect(stopNotifier.get(), &QSocketNotifier::activated, &window,
                             [&window, stopFd] {
                                 platform::DrainTerminationSignals(stopFd);
                                 window.Stop();
                             });
        }
        window.show();
        window.raise();
        window.Start();
        window.exec();
        platform::DeleteFile(temp);
        if (window.Stopped()) {
            RecordRun(kClass, what + " stopped");
            return 0;
        }
        if (window.Played()) {
            RecordRun(kClass, what + " played");
            return 0;
        }
        return FailedRun(kClass, window.AnyPlayerStarted()
                                     ? "no audio device could play the alarm"
                                     : "no audio player found (pw-play, paplay or aplay)");
    }
    bool anyPlayer = false;
    for (const auto& player : players) {
        int exitCode = -1;
        bool stopped = false;
        const platform::ProcessStartResult run =
            platform::RunToEndUnless(player, stopFd, exitCode, stopped);
        if (!run.started) continue;
        anyPlayer = true;
        if (stopped) {
            platform::DeleteFile(temp);
            RecordRun(kClass, what + " stopped");
            return 0;
        }
        if (exitCode == 0) {
            platform::DeleteFile(temp);
            RecordRun(kClass, what + " played");
            return 0;
        }
    }
    platform::DeleteFile(temp);
    return FailedRun(kClass, anyPlayer ? "no audio device could play the alarm"
                                       : "no audio player found (pw-play, paplay or aplay)");
}
