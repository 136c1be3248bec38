// The program's entry: the Qt application named after the executable, then the main window.
#include <QApplication>
#include <QFileInfo>

#include "Afx.h"
#include "SchedulerApp.h"
#include "WindowPlacement.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Message boxes are captioned with the executable's base name.
    const QString name = QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName();
    QApplication::setApplicationName(name);
    AfxSetAppName(name.toStdString());
    // The program ends when its main window's modal run ends, also while that window is hidden
    // in the tray and a message box closes.
    QApplication::setQuitOnLastWindowClosed(false);
    EnableMainWindowPlacement();
    CSchedulerApp app;
    app.m_bStartHidden = QApplication::arguments().contains("--hidden");
    app.InitInstance();
    return app.ExitInstance();
}
