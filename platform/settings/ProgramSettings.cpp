// The program's settings file: where it is, and its typed values with their defaults.
#include "ProgramSettings.h"

#include <QDir>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cstdlib>

namespace ProgramSettings {

std::string Path() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    QString base;
    if (config && *config == '/')  // relative values are ignored, as the base directory spec says
        base = QString::fromLocal8Bit(config);
    else
        base = QDir::homePath() + "/.config";
    return (base + "/vantrell/vantrell.conf").toStdString();
}

double Number(const char* key, double fallback) {
    const QSettings settings(QString::fromStdString(Path()), QSettings::IniFormat);
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    return ok ? value : fallback;
}

long Seconds(const char* key, long fallback, long minimum, long maximum) {
    // A fresh reader each time: the file is small, and a changed value counts at the next run.
    QSettings settings(QString::fromStdString(Path()), QSettings::IniFormat);
    bool ok = false;
    const long long value = settings.value(key).toLongLong(&ok);
    // Nothing usable (not a number, zero or less) is the default, never a limit that would
    // stop every run at once.
    if (!ok || value < minimum) return fallback;
    return static_cast<long>(std::min<long long>(value, maximum));
}

long TransferLimitSeconds() { return Seconds(kTransferLimitKey, kDefaultTransferLimit); }

long CommandLimitSeconds() { return Seconds(kCommandLimitKey, kDefaultCommandLimit); }

bool KeepClockTime() {
    const QSettings settings(QString::fromStdString(Path()), QSettings::IniFormat);
    const QVariant value = settings.value(kKeepClockTimeKey);
    // Only a plain yes turns it on; anything unreadable keeps the default.
    return value.isValid() && value.toString().trimmed().toLower() == QLatin1String("true");
}

bool SetKeepClockTime(bool keep) {
    QSettings settings(QString::fromStdString(Path()), QSettings::IniFormat);
    settings.setValue(kKeepClockTimeKey, keep);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

long NetworkWaitSeconds() { return Seconds(kNetworkWaitKey, kDefaultNetworkWait, 0, 24 * 3600); }

}  // namespace ProgramSettings
