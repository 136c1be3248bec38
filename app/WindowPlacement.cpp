// Remembering the main window's size and place in the program's settings, and giving them back at
// the next start.
#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <algorithm>
#include <iterator>

#include "Dialog.h"
#include "DialogTemplate.h"
#include "ProgramSettings.h"
#include "ResourceIds.h"

namespace {

constexpr const char* kGeometryKey = "window/geometry";
bool g_placementEnabled = false;

QSettings Settings() {
    return QSettings(QString::fromStdString(ProgramSettings::Path()), QSettings::IniFormat);
}

// The share (percent) of the window's extra width or height that a control of the template
// takes, from its layout rule.
int ShareOf(const CDialog& window, int id, bool across) {
    for (const ControlTemplate& c : window.Template().controls)
        if (c.id == id) return across ? c.layout.sizeX : c.layout.sizeY;
    return 0;
}

// How wide a column's cells usually are, so that a window first opened on an empty list still
// shows every column once tasks fill it (the columns widen to their texts).
int TypicalCellWidth(const QTreeView& list, int column) {
    static const char* const kTypical[] = {
        "Back up my documents",    "Adv Archive",      "On Schedule",   "Wed, 12/30/26, 12:00 PM",
        "Wed, 12/30/26, 12:00 PM", "Every 12 Minutes", "No Exceptions", "ok"};
    if (column < 0 || column >= static_cast<int>(std::size(kTypical))) return 0;
    const int padding = 4 * list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list);
    return list.fontMetrics().horizontalAdvance(QString::fromLatin1(kTypical[column])) + padding +
           (column == 7 ? list.style()->pixelMetric(QStyle::PM_SmallIconSize) : 0) + 8;
}

// Marks the window once it has been shown: a window that never was (a hidden start) has no
// geometry worth remembering.
class ShownOnce : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) watched->setProperty("vantrellShownOnce", true);
        return false;
    }
};

}  // namespace

void EnableMainWindowPlacement(bool enabled) { g_placementEnabled = enabled; }

void PlaceMainWindow(CDialog& window, QTreeView* taskList, QTableView* log) {
    if (!g_placementEnabled) return;
    window.installEventFilter(new ShownOnce(&window));
    const QByteArray remembered = Settings().value(kGeometryKey).toByteArray();
    if (!remembered.isEmpty() && window.restoreGeometry(remembered)) return;
    if (!taskList || !log) return;
    int columns = 0;
    for (int i = 0; i < taskList->header()->count(); ++i)
        columns += std::max(taskList->header()->sectionSize(i), TypicalCellWidth(*taskList, i));
    const int listShare = ShareOf(window, IDC_TASK_LIST, true);
    const int logShare = ShareOf(window, IDC_ACTIVITY_LOG, false);
    const int wantedListWidth =
        columns + 2 * taskList->frameWidth() + taskList->verticalScrollBar()->sizeHint().width();
    const int wantedLogHeight =
        kLogLinesAtFirstStart * log->verticalHeader()->defaultSectionSize() +
        2 * log->frameWidth() + log->horizontalScrollBar()->sizeHint().height();
    QSize size = window.size();
    if (listShare > 0 && wantedListWidth > taskList->width())
        size.rwidth() += (wantedListWidth - taskList->width()) * 100 / listShare + 1;
    if (logShare > 0 && wantedLogHeight > log->height())
        size.rheight() += (wantedLogHeight - log->height()) * 100 / logShare + 1;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size() * 9 / 10;
        size = size.boundedTo(room).expandedTo(window.minimumSize());
    }
    window.resize(size);
}

void RememberMainWindow(const CDialog& window) {
    if (!g_placementEnabled) return;
    if (!window.property("vantrellShownOnce").toBool()) return;
    QSettings settings = Settings();
    settings.setValue(kGeometryKey, window.saveGeometry());
    settings.sync();
}
