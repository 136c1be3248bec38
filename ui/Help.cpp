#include "Help.h"

#include "MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

namespace {

std::string& PathOverride()
{
    static std::string path;
    return path;
}

QPointer<QWidget>& Viewer()
{
    static QPointer<QWidget> viewer;
    return viewer;
}

QTextBrowser* EnsureViewer()
{
    if (!Viewer()) {
        // A top-level window with no parent: it stays usable while a dialog is modal.
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QString::fromStdString(AfxGetAppName() + " Help"));
        window->resize(640, 560);
        auto* browser = new QTextBrowser(window);
        browser->setObjectName("helpBrowser");
        browser->setOpenExternalLinks(false);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
        Viewer() = window;
    }
    return Viewer()->findChild<QTextBrowser*>("helpBrowser");
}

}  // namespace

std::string HelpFilePath()
{
    if (!PathOverride().empty())
        return PathOverride();
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    return (exe.absolutePath() + '/' + exe.completeBaseName() + ".html").toStdString();
}

void SetHelpFilePath(std::string path)
{
    PathOverride() = std::move(path);
}

bool OpenHelp(unsigned context)
{
    const QString path = QString::fromStdString(HelpFilePath());
    if (!QFileInfo(path).isFile()) {
        AfxMessageBox("Failed to launch help.");
        return false;
    }
    QTextBrowser* browser = EnsureViewer();
    QUrl url = QUrl::fromLocalFile(path);
    if (context != 0)
        url.setFragment(QString::number(context));
    // Shown first, so that the anchor is scrolled to with the window's real size.
    QWidget* window = Viewer();
    window->show();
    window->raise();
    window->activateWindow();
    browser->setSource(url);  // no fragment: the top
    return true;
}

bool OpenHelpContents()
{
    return OpenHelp(0);
}

void CloseHelp()
{
    if (Viewer())
        Viewer()->close();
}

QTextBrowser* HelpBrowser()
{
    return Viewer() ? Viewer()->findChild<QTextBrowser*>("helpBrowser") : nullptr;
}
