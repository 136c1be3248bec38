/*
 * Turns the task table into a time-ordered list of coming runs and shows it in a modal dialog.
 * ShowUpcomingRuns takes what it needs from the engine, has UpcomingRunLines work out the lines
 * and the titles of cut tasks, and stores both in the dialog before opening it. OnInitDialog then
 * only formats these stored values, so the list does not follow later changes of the table.
 */
#include "UpcomingRunsDlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <algorithm>

#include "ResourceIds.h"
#include "SchedulerEngine.h"
#include "TaskListText.h"
#include "UpcomingRuns.h"

namespace {

constexpr const char* kSkippedNote = "skipped: its exceptions fall on this run";

}  // namespace

std::vector<UpcomingRunLine> UpcomingRunLines(const TaskTable& table, int count, std::time_t now,
                                              int days, DayStepRule rule, std::size_t mostPerTask,
                                              std::vector<std::string>* cut) {
    std::vector<UpcomingRunLine> lines;
    // Days are counted as 86400 seconds each, so 7 days end 604800 seconds after `now`. The cast
    // comes first so that the product is worked out in time_t.
    const std::time_t until = now + static_cast<std::time_t>(days) * 86400;
    for (int r = 1; r <= count && r <= kMaxTasks; ++r) {
        const TaskRow& row = table[r];
        const UpcomingRunsOf upcoming = UpcomingRuns(row, now, until, mostPerTask, rule);
        // Skipped runs are listed as well, with their flag, so the dialog can show them greyed
        // with a note.
        for (const UpcomingRun& run : upcoming.runs)
            lines.push_back({run.at, ListDateTimeText(run.dateTime), row[TaskTitle], row[TaskType],
                             run.skipped});
        // `cut` may be null when the caller does not need the titles. Entries are appended, and
        // the vector is not cleared first.
        if (upcoming.more && cut) cut->push_back(row[TaskTitle]);
    }
    // Lines were added row by row, so a stable sort keeps table order among runs due at the same
    // time.
    std::stable_sort(
        lines.begin(), lines.end(),
        [](const UpcomingRunLine& a, const UpcomingRunLine& b) { return a.at < b.at; });
    return lines;
}

CUpcomingRunsDlg::CUpcomingRunsDlg(QWidget* parent) : CDialog(IDD_UPCOMING_RUNS, parent) {
    OnCommand(IDC_UPCOMING_CLOSE, [this] { EndDialog(IDOK); });
}

bool CUpcomingRunsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Several sentences can apply at once; most end in a blank to part them from the next, and
    // trimmed() takes off the last one.
    std::string note;
    if (m_bSchedulingStopped)
        note = "Scheduling is stopped (Stop All): none of these runs is made until Resume All. ";
    if (m_lines.empty()) note += "No task runs in the next seven days.";
    for (const std::string& title : m_cut)
        note += "'" + title + "' runs more often than listed here; the list shows its first " +
                std::to_string(kMostPerTask) + " runs. ";
    if (auto* label = GetDlgItemAs<QLabel>(IDC_UPCOMING_NOTE))
        label->setText(QString::fromStdString(note).trimmed());

    auto* list = GetDlgItemAs<QTreeWidget>(IDC_UPCOMING_LIST);
    if (!list) return true;
    list->clear();
    list->setHeaderLabels({"Run", "Task", "Type", "Note"});
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(m_lines.size()));
    for (const UpcomingRunLine& line : m_lines) {
        // Created without a parent and handed over together below, after which the tree widget
        // owns the items.
        auto* item = new QTreeWidgetItem(
            QStringList{QString::fromStdString(line.when), QString::fromStdString(line.title),
                        QString::fromStdString(line.type),
                        line.skipped ? QString::fromUtf8(kSkippedNote) : QString()});
        if (line.skipped)
            for (int c = 0; c < 4; ++c)
                item->setForeground(c, list->palette().brush(QPalette::Disabled, QPalette::Text));
        items.push_back(item);
    }
    list->addTopLevelItems(items);
    // Done after the items are in, as the widths are measured from the contents.
    list->header()->resizeSections(QHeaderView::ResizeToContents);
    return true;
}

void ShowUpcomingRuns(const SchedulerEngine& engine, QWidget* parent) {
    CUpcomingRunsDlg dlg(parent);
    dlg.m_lines = UpcomingRunLines(engine.m_taskTable, engine.m_nTaskCount, engine.CurrentMinute(),
                                   CUpcomingRunsDlg::kDays, engine.GetDayStepRule(),
                                   CUpcomingRunsDlg::kMostPerTask, &dlg.m_cut);
    // Stopped scheduling does not empty the list; it only adds the sentence at the start of the
    // note.
    dlg.m_bSchedulingStopped = engine.m_strSuspendAll == "Yes";
    dlg.DoModal();
}
