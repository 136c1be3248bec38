// Alarm: plays one of the four sounds for the chosen time on the default audio device, through
// the first player that works (PipeWire's pw-play, PulseAudio's paplay, ALSA's aplay). With a
// display, a small window shows the alarm while it sounds, with "Stop alarm" to end it early.
// With VANTRELL_ALARM_WAV=FILE in the environment the sound is written to FILE at once instead.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AlarmSound.h"
#include "AlarmWindow.h"
#include "FileCalls.h"
#include "HelperClasses.h"
#include "ProcessStart.h"
#include "SmallFiles.h"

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
    if (HelperHasDisplay()) {
        int argc = 1;
        char name[] = "vantrell-helper";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        const std::string& title = HelperTaskTitle();
        AlarmPlayback window(QString::fromStdString((title.empty() ? std::string("Alarm") : title) +
                                                    ": " + std::to_string(seconds) + " seconds"),
                             players);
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
        const platform::ProcessStartResult run = platform::RunToEnd(player, exitCode);
        if (!run.started) continue;
        anyPlayer = true;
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
