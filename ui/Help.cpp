// The help viewer window: loading the help file, going to a topic's anchor, and the commands this
// build lacks.
#include "Help.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>
#include <utility>

#include "MessageBox.h"

namespace {

// Shows the HTML help in one reusable window. OpenHelp checks the file, gets the window from
// EnsureViewer, shows it and sets the browser's source; the browser's loadResource then reads the
// file and passes it through HelpTextForThisBuild, which asks the availability check about each
// marked command. The path override, the window pointer and the check live in function-local
// statics between calls. The check is consulted while text is loaded, so setting another one does
// not alter a page already on display.
std::string& PathOverride() {
    static std::string path;
    return path;
}

// The window deletes itself when closed; QPointer then turns null by itself, where a plain pointer
// would dangle.
QPointer<QWidget>& Viewer() {
    static QPointer<QWidget> viewer;
    return viewer;
}

std::function<bool(int)>& Availability() {
    static std::function<bool(int)> available;
    return available;
}

// Reads the help file through HelpTextForThisBuild; other resources (images) load as usual.
class HelpBrowserWidget : public QTextBrowser {
  public:
    using QTextBrowser::QTextBrowser;

    // A local HTML file that cannot be opened falls through to the base class, as do all other
    // resource types.
    QVariant loadResource(int type, const QUrl& name) override {
        if (type == QTextDocument::HtmlResource && name.isLocalFile()) {
            QFile file(name.toLocalFile());
            if (file.open(QIODevice::ReadOnly))
                return QString::fromStdString(HelpTextForThisBuild(file.readAll().toStdString()));
        }
        return QTextBrowser::loadResource(type, name);
    }
};

QTextBrowser* EnsureViewer() {
    if (!Viewer()) {
        // A top-level window with no parent: it stays usable while a dialog is modal.
        auto* window = new QWidget(nullptr, Qt::Window);
        // Closing destroys the window, so a later OpenHelp builds a new one.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QString::fromStdString(AfxGetAppName() + " Help"));
        window->resize(640, 560);
        auto* browser = new HelpBrowserWidget(window);
        // findChild looks the browser up by this name, here and in HelpBrowser, so the three
        // strings must agree.
        browser->setObjectName("helpBrowser");
        browser->setOpenExternalLinks(false);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
        for (const QKeySequence& keys :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            auto* shortcut = new QShortcut(keys, window);
            // Window context lets the keys work wherever the focus is inside the viewer, including
            // in the browser.
            shortcut->setContext(Qt::WindowShortcut);
            QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
        }
        Viewer() = window;
    }
    return Viewer()->findChild<QTextBrowser*>("helpBrowser");
}

}  // namespace

std::string HelpFilePath() {
    if (!PathOverride().empty()) return PathOverride();
    // completeBaseName drops only the last suffix: "tool.v2.exe" leads to "tool.v2.html".
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    return (exe.absolutePath() + '/' + exe.completeBaseName() + ".html").toStdString();
}

void SetHelpFilePath(std::string path) { PathOverride() = std::move(path); }

bool OpenHelp(unsigned context) {
    const QString path = QString::fromStdString(HelpFilePath());
    // Tested before EnsureViewer, so a missing file does not leave an empty window behind. A
    // directory at that path fails too.
    if (!QFileInfo(path).isFile()) {
        AfxMessageBox("Failed to launch help.");
        return false;
    }
    QTextBrowser* browser = EnsureViewer();
    QUrl url = QUrl::fromLocalFile(path);
    // The anchors are the decimal context numbers: context 120 goes to "#120".
    if (context != 0) url.setFragment(QString::number(context));
    // Shown first, so that the anchor is scrolled to with the window's real size.
    QWidget* window = Viewer();
    window->show();
    window->raise();
    window->activateWindow();
    browser->setSource(url);  // no fragment: the top
    return true;
}

bool OpenHelpContents() { return OpenHelp(0); }

void CloseHelp() {
    if (Viewer()) Viewer()->close();
}

QTextBrowser* HelpBrowser() {
    return Viewer() ? Viewer()->findChild<QTextBrowser*>("helpBrowser") : nullptr;
}

void SetHelpAvailability(std::function<bool(int command)> available) {
    Availability() = std::move(available);
}

// Copies the text from marker to marker. With command 7 unavailable, "A<!--unavailable 7:
// soon-->B" becomes "A soonB": the space after the colon is kept. With it available, the input
// comes out unchanged.
std::string HelpTextForThisBuild(const std::string& html) {
    static constexpr std::string_view kOpen = "<!--unavailable ";
    static constexpr std::string_view kClose = "-->";
    std::string out;
    out.reserve(html.size());
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = html.find(kOpen, at);
        // No further marker and a marker that is never closed both leave close at npos, and the
        // rest of the text is copied as it stands.
        const std::size_t close = open == std::string::npos ? open : html.find(kClose, open);
        if (close == std::string::npos) {
            out.append(html, at, std::string::npos);
            return out;
        }
        const std::size_t colon = html.find(':', open);
        // The colon must lie inside the comment. When the text has no colon left, npos is greater
        // than close and takes this branch too.
        if (colon > close) {  // not a marker of ours: leave it as it is
            out.append(html, at, close + kClose.size() - at);
            at = close + kClose.size();
            continue;
        }
        out.append(html, at, open - at);
        const std::size_t number = open + kOpen.size();
        // atoi gives 0 when no number follows the marker, so the check is then asked about command
        // 0.
        const int command = std::atoi(html.substr(number, colon - number).c_str());
        const bool available = !Availability() || Availability()(command);
        if (available)
            out.append(html, open, close + kClose.size() - open);  // stays a comment
        else
            out.append(html, colon + 1, close - colon - 1);
        // The search resumes after the comment in the source text, so inserted text is not scanned
        // for markers itself.
        at = close + kClose.size();
    }
}
