// Message: shows the reminder in a window of its own until the user presses OK. Every reminder
// is its own process, so several can be open at once.
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "HelperClasses.h"
#include "ReminderWindow.h"

namespace {

constexpr const char* kClass = "Message";

}  // namespace

QString ReminderText(const std::string& message) {
    if (message.empty() || message == "NoData") return QString::fromUtf8(kDefaultReminder);
    // The task holds a line break as CR LF; the window shows it as one break.
    return QString::fromStdString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QDialog* MakeReminderWindow(const QString& text) {
    auto* window = new QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint |
                                            Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(QString::fromUtf8(kReminderCaption));
    auto* layout = new QVBoxLayout(window);
    // A read-only text view rather than a label: a word longer than the line (a link, a path)
    // is broken where it must be, and a message of many lines scrolls instead of growing the
    // window past the screen.
    auto* view = new QTextEdit(window);
    view->setObjectName("message");
    view->setReadOnly(true);
    view->setAcceptRichText(false);
    view->setPlainText(text);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    view->setFocusPolicy(Qt::NoFocus);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QTextOption centred = view->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    view->document()->setDefaultTextOption(centred);
    // As tall as the text needs, up to a height that leaves the window on a small screen.
    constexpr int kWidth = 360;
    constexpr int kMaxHeight = 360;
    // Measured on a copy: the view lays its own document out again whenever it is resized.
    const std::unique_ptr<QTextDocument> measure(view->document()->clone());
    measure->setDefaultFont(view->font());
    measure->setTextWidth(kWidth);
    const int needed = static_cast<int>(measure->size().height()) + 4;
    view->setFixedWidth(kWidth);
    view->setFixedHeight(std::min(needed, kMaxHeight));
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, window);
    QObject::connect(buttons, &QDialogButtonBox::accepted, window, &QDialog::accept);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Ok)->setFocus();
    return window;
}

int RunMessageClass(const std::vector<std::string>& args) {
    const std::string message = args.empty() ? std::string() : args[0];
    if (!HelperHasDisplay()) {
        std::fprintf(stderr, "vantrell-helper: no display to show the reminder on\n");
        RecordFailedRun(kClass, "no display to show the reminder on");
        return 1;
    }
    int argc = 1;
    char name[] = "vantrell-helper";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QDialog* window = MakeReminderWindow(ReminderText(message));
    window->show();
    window->raise();
    window->activateWindow();
    RecordRun(kClass, "shown");
    window->exec();
    delete window;
    RecordRun(kClass, "closed");
    return 0;
}
