// What the task dialog tests share: files read and written whole, and a dialog run modally
// with one step of a test.
#pragma once

#include <sys/stat.h>

#include <QFile>
#include <QtTest>
#include <functional>
#include <string>

#include "DialogDriver.h"

// The whole file, or "<missing>".
inline std::string Read(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

inline void Write(const std::string& path, const std::string& contents, bool executable = false) {
    QFile f(QString::fromStdString(path));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contents.data(), qint64(contents.size()));
    f.close();
    if (executable) ::chmod(path.c_str(), 0755);
}

// Opens dlg modally, runs step on it and returns once it has closed.
inline void Run(CDialog& dlg, std::function<void(CDialog&)> step) {
    auto ran = WhenModal(dlg.TemplateId(), std::move(step));
    dlg.DoModal();
    QVERIFY(*ran);
}
