/*
 * Locates the settings file and reads it anew on each call, so an edited value takes effect at the
 * next read.
 */
#include "ProgramSettings.h"

#include <QDir>
#include <QSettings>

namespace ProgramSettings {

QString Path() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path is treated like an unset one.
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) config = QDir::homePath() + "/.config";
    return config + "/vantrell/vantrell.conf";
}

double Number(const QString& key, double fallback) {
    const QSettings settings(Path(), QSettings::IniFormat);
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    return ok ? value : fallback;
}

}  // namespace ProgramSettings
