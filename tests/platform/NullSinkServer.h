// A PulseAudio server of the test's own with only a null sink: it plays in real time and
// discards the sound, so an alarm "sounds" for as long as it would on a speaker. Its clients
// (paplay, pactl) find it through PULSE_SERVER, which it sets while it runs.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "WaitFor.h"

class NullSinkServer {
  public:
    explicit NullSinkServer(const std::string& dir) : m_socket(dir + "/native") {
        std::filesystem::create_directories(dir);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(dir));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir));
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start("pulseaudio",
                       {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                        "--use-pid-file=no", "--log-level=error", "-L", "module-null-sink", "-L",
                        QString::fromStdString("module-native-protocol-unix auth-anonymous=1 "
                                               "socket=" +
                                               m_socket)});
        setenv("PULSE_SERVER", ("unix:" + m_socket).c_str(), 1);
    }
    ~NullSinkServer() {
        unsetenv("PULSE_SERVER");
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) m_server.kill();
        m_server.waitForFinished(5000);
    }
    bool Up() {
        return m_server.waitForStarted(10000) &&
               WaitFor([&] { return Pactl({"info"}).has_value(); });
    }
    // The streams that play now, one line each.
    int Streams() {
        const std::optional<std::string> list = Pactl({"list", "short", "sink-inputs"});
        return list ? static_cast<int>(std::count(list->begin(), list->end(), '\n')) : -1;
    }

  private:
    std::optional<std::string> Pactl(const QStringList& args) {
        QProcess pactl;
        pactl.start("pactl", args);
        if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0) return std::nullopt;
        return pactl.readAllStandardOutput().toStdString();
    }

    std::string m_socket;
    QProcess m_server;
};
