// The program's own settings (never the store): a Qt INI file at
// ${XDG_CONFIG_HOME:-~/.config}/vantrell/vantrell.conf, read through typed getters that give
// their default when a key is missing or unreadable.
#pragma once

#include <QString>

namespace ProgramSettings {

// The settings file's path.
QString Path();
// A number at `key` ("group/name"), or `fallback`.
double Number(const QString& key, double fallback);

}  // namespace ProgramSettings
