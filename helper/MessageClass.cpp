// Message: shows the reminder in a window of its own until the user presses OK. Every reminder
// is its own process, so several can be open at once.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "HelperClasses.h"
#include "ReminderWindow.h"

namespace {

constexpr const char* kClass = "Message";

// Without any display the window system would abort the process.
bool HaveDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

QString ReminderText(const std::string& message) {
    if (message.empty() || message == "NoData") return QString::fromUtf8(kDefaultReminder);
    return QString::fromStdString(message);
}

QDialog* MakeReminderWindow(const QString& text) {
    auto* window = new QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint |
                                            Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(QString::fromUtf8(kReminderCaption));
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(text, window);
    label->setObjectName("message");
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(320);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, window);
    QObject::connect(buttons, &QDialogButtonBox::accepted, window, &QDialog::accept);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    return window;
}

int RunMessageClass(const std::vector<std::string>& args) {
    const std::string message = args.empty() ? std::string() : args[0];
    if (!HaveDisplay()) {
        std::fprintf(stderr, "vantrell-helper: no display to show the reminder on\n");
        RecordRun(kClass, "no display");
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
