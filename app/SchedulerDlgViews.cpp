// The main window's two views: the task list (its refill, the selection kept across refills, its
// columns fitted to their texts) and the activity log (its width fitted to the widest line,
// clearing it), and binding them, the calendar and the clock to the template's controls.
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "MessageBox.h"
#include "ResourceIds.h"
#include "SchedulerDlg.h"
#include "TaskAlerts.h"
#include "TaskListModel.h"
#include "WindowClock.h"

namespace {

constexpr const char* kSelectHint =
    "Please use a 'Mouse Click' on the 'Task Title' to select a Task";

// Reports clicks on the list's empty space too, which the view itself does not.
class ClickWatcher : public QObject {
  public:
    ClickWatcher(QObject* parent, std::function<void()> onClick)
        : QObject(parent), m_onClick(std::move(onClick)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
                QTimer::singleShot(0, this, m_onClick);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_onClick;
};

// Shift with the ordinary wheel scrolls sideways, as most desktop programs do.
class ShiftWheelSideways : public QObject {
  public:
    ShiftWheelSideways(QObject* parent, QScrollBar* bar) : QObject(parent), m_bar(bar) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint delta = wheel->angleDelta();
            if ((wheel->modifiers() & Qt::ShiftModifier) && delta.x() == 0 && delta.y() != 0) {
                const int lines = std::max(1, QApplication::wheelScrollLines());
                m_bar->setValue(m_bar->value() - delta.y() * lines * m_bar->singleStep() / 120);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QScrollBar* m_bar;
};

// The pixel width of the widest of lines[from..]. A saved log can hold a hundred thousand lines,
// too many to measure at every start: a large batch measures its longest lines by bytes, from
// the longest down, until no shorter line could be wider even in the font's widest characters
// (or 256 lines have been measured).
int WidestLine(const ActivityLogLines& lines, std::size_t from, const QFontMetrics& fm) {
    auto width = [&](std::string_view line) {
        return fm.horizontalAdvance(
            QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    };
    int widest = 0;
    const std::size_t count = lines.size() > from ? lines.size() - from : 0;
    if (count <= 256) {
        for (auto line = lines.At(from); line != lines.end(); ++line)
            widest = std::max(widest, width(line.View()));
        return widest;
    }
    // One walk over the lines for their lengths; the log reaches a line by number only by
    // walking from a mark.
    std::vector<std::size_t> sizes;
    sizes.reserve(count);
    for (auto line = lines.At(from); line != lines.end(); ++line)
        sizes.push_back(line.View().size());
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    const auto longer = [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; };
    std::partial_sort(order.begin(), order.begin() + 256, order.end(), longer);
    const long long widestChar = std::max(1, fm.maxWidth());
    for (std::size_t k = 0; k < 256; ++k) {
        if (static_cast<long long>(sizes[order[k]]) * widestChar <= widest) break;
        widest = std::max(widest, width(lines.View(from + order[k])));
    }
    return widest;
}

}  // namespace

void CSchedulerDlg::BindViews() {
    // The template's list controls become model views: the log can hold a million lines.
    m_taskModel = m_taskModel ? m_taskModel : new TaskListModel(this);
    m_logModel = m_logModel ? m_logModel : new ActivityLogModel(m_logLines, this);

    auto* tasks = new QTreeView;
    tasks->setObjectName("taskList");
    tasks->setRootIsDecorated(false);
    tasks->setItemsExpandable(false);
    tasks->setUniformRowHeights(true);
    tasks->setSelectionMode(QAbstractItemView::SingleSelection);
    tasks->setSelectionBehavior(QAbstractItemView::SelectRows);
    tasks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tasks->setModel(m_taskModel);
    tasks->header()->setStretchLastSection(false);
    tasks->viewport()->installEventFilter(new ClickWatcher(tasks, [this] { OnClickTaskList(); }));
    m_lstTasks = static_cast<QTreeView*>(ReplaceDlgItem(IDC_TASK_LIST, tasks));
    connect(tasks->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { RememberSelection(); });
    FitTaskColumns();

    // A one-column table: fixed row heights make appending and scrolling independent of the
    // number of lines (a list view lays out every item again when one is added).
    auto* log = new QTableView;
    log->setObjectName("activityLog");
    log->setModel(m_logModel);
    log->setShowGrid(false);
    log->setWordWrap(false);
    log->setEditTriggers(QAbstractItemView::NoEditTriggers);
    log->setSelectionBehavior(QAbstractItemView::SelectRows);
    log->setSelectionMode(QAbstractItemView::SingleSelection);
    log->horizontalHeader()->hide();
    log->verticalHeader()->hide();
    log->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    log->verticalHeader()->setDefaultSectionSize(log->fontMetrics().height() + 2);
    // The log scrolls sideways pixel by pixel over its widest line (FitLogWidth).
    log->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    log->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    log->setTextElideMode(Qt::ElideNone);
    log->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    log->horizontalHeader()->resizeSection(0, 1000);
    log->viewport()->installEventFilter(new ShiftWheelSideways(log, log->horizontalScrollBar()));
    m_lstLog = static_cast<QTableView*>(ReplaceDlgItem(IDC_ACTIVITY_LOG, log));
    m_logLinesMeasured = 0;
    m_logWidest = 0;
    FitLogWidth();

    m_calendar = GetDlgItemAs<QCalendarWidget>(IDC_CALENDAR);
    if (m_calendar) m_calendar->setGridVisible(true);
    m_clock = GetDlgItemAs<QLabel>(IDC_CLOCK);
    if (m_clock) {
        m_clock->setAlignment(Qt::AlignCenter);
        m_clock->setText(WindowClock::TextAt(QTime::currentTime()));
    }
    m_windowClock->SetLabel(m_clock);
    BindSystemMessages();
}

void CSchedulerDlg::FillTaskList() {
    if (m_taskModel) {
        const ListScroll scroll = TaskListScroll();
        m_taskModel->Refill(m_taskTable, m_nTaskCount);
        if (m_alerts) m_alerts->TableChanged();
        RestoreSelection();
        // Measuring every text of the list takes milliseconds: during a pass, whose every run
        // refills the list, the columns are fitted once when it is over, not before each run.
        if (PassInProgress())
            m_columnsFitPending = true;
        else
            FitTaskColumns();
        RestoreTaskListScroll(scroll);
    }
    UpdateData(false);
}

void CSchedulerDlg::PassEnded() {
    if (m_alerts) m_alerts->TableChanged();  // the time moved on: missed periods
    if (!std::exchange(m_columnsFitPending, false) || !m_taskModel) return;
    const ListScroll scroll = TaskListScroll();
    FitTaskColumns();
    RestoreTaskListScroll(scroll);
}

void CSchedulerDlg::RememberSelection() {
    const int row = SelectedRow();
    if (row == 0 || row > m_taskModel->rowCount()) {
        m_selectedIdentity.clear();
        m_selectedItem = -1;
        return;
    }
    m_selectedItem = row - 1;
    m_selectedIdentity = m_taskModel->Identity(m_selectedItem);
}

void CSchedulerDlg::RestoreSelection() {
    if (!m_lstTasks || m_selectedIdentity.empty()) return;
    const int item = m_taskModel->FindIdentity(m_selectedIdentity, m_selectedItem);
    if (item < 0) {
        m_lstTasks->selectionModel()->clearSelection();
        m_selectedIdentity.clear();
        m_selectedItem = -1;
        return;
    }
    const QModelIndex index = m_taskModel->index(item, 0);
    m_lstTasks->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CSchedulerDlg::FitTaskColumns() {
    if (!m_lstTasks) return;
    QStyleOptionViewItem option;
    option.initFrom(m_lstTasks);
    option.font = m_lstTasks->font();
    option.fontMetrics = m_lstTasks->fontMetrics();
    QAbstractItemDelegate* delegate = m_lstTasks->itemDelegate();
    QHeaderView* header = m_lstTasks->header();
    for (int column = 0; column < m_taskModel->columnCount(); ++column) {
        int width = header->sectionSizeHint(column);
        for (int item = 0; item < m_taskModel->rowCount(); ++item)
            width = std::max(width,
                             delegate->sizeHint(option, m_taskModel->index(item, column)).width());
        header->resizeSection(column, width);
    }
}

void CSchedulerDlg::FitLogWidth() {
    if (!m_lstLog) return;
    if (m_logLines.size() < m_logLinesMeasured) {  // cleared
        m_logLinesMeasured = 0;
        m_logWidest = 0;
    }
    const QFontMetrics fm = m_lstLog->fontMetrics();
    m_logWidest = std::max(m_logWidest, WidestLine(m_logLines, m_logLinesMeasured, fm));
    m_logLinesMeasured = m_logLines.size();
    // The text's margins in the cell, and a little room after the end of the line.
    const int margins = 2 * (m_lstLog->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) +
                        fm.horizontalAdvance(QLatin1Char(' ')) * 2;
    const int extent = std::max(1000, m_logWidest + margins);
    if (m_lstLog->horizontalHeader()->sectionSize(0) != extent)
        m_lstLog->horizontalHeader()->resizeSection(0, extent);
}

void CSchedulerDlg::LogChanged() {
    if (m_alerts) m_alerts->LogChanged();
    if (!m_logModel) return;
    m_logModel->Sync();
    FitLogWidth();
    if (m_lstLog) m_lstLog->scrollToBottom();
}

int CSchedulerDlg::SelectedRow() const {
    if (!m_lstTasks || !m_lstTasks->selectionModel()) return 0;
    int selected = -1;
    for (const QModelIndex& index : m_lstTasks->selectionModel()->selectedRows()) {
        if (index.row() <= m_nTaskCount) selected = std::max(selected, index.row());
    }
    return selected < 0 ? 0 : selected + 1;
}

void CSchedulerDlg::OnClearLog() {
    if (ShowMessageBox(this, "Select Yes to clear the activity log", "Clear Log?", MB_YESNO) !=
        IDYES)
        return;
    ClearLogNow();
}

void CSchedulerDlg::ClearLogNow() {
    // A run under way logs its line when it ends: its event stays what the pass set.
    const std::string event = m_strLogEvent;
    ClearLog();
    m_strLogEvent = event;
    if (m_logModel) m_logModel->Reset();
    m_logLinesMeasured = 0;
    m_logWidest = 0;
    FitLogWidth();
}

void CSchedulerDlg::OnClickTaskList() {
    if (!m_lstTasks || !m_lstTasks->selectionModel()) return;
    if (m_lstTasks->selectionModel()->selectedRows().isEmpty()) AfxMessageBox(kSelectHint);
}
