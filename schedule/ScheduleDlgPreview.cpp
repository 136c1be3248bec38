// The schedule dialog's preview: the next runs of the schedule its fields describe, worked out
// by the scheduler's own passes (UpcomingRuns), refreshed as the fields change and as the clock
// moves on. Runs that the exceptions skip are listed and marked.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>

#include "ResourceIds.h"
#include "ScheduleDlg.h"
#include "ScheduleRules.h"
#include "TaskListText.h"
#include "UpcomingRuns.h"

namespace {

// How far ahead the preview looks for its runs: far enough for five yearly runs.
constexpr std::time_t kPreviewReach = 6L * 366 * 86400;

// Appended straight to the date text, hence the leading spaces.
constexpr const char* kSkippedMark = "   skipped: its exceptions fall on this run";
constexpr const char* kFieldsIncomplete =
    "The next runs show here once every date, time and count field holds a valid number.";
constexpr const char* kNoRuns = "This schedule makes no run from now on.";

}  // namespace

// Reads the controls rather than the members, which still hold the values of the last exchange
// while the user types. The result is a complete task row built from scratch, or nothing when a
// control is missing, a number is out of range or a date-time text comes out empty. The bounds
// must equal those in DoDataExchange, or the preview would show schedules that Apply refuses.
std::optional<TaskRow> CScheduleDlg::ScheduleOnScreen() const {
    // A field as Apply's checks take it: a whole number within its bounds, or nothing.
    auto number = [this](int id, int low, int high) -> std::optional<int> {
        const auto* edit = GetDlgItemAs<QLineEdit>(id);
        if (!edit) return std::nullopt;
        bool ok = false;
        // toInt returns 0 for an empty, non-numeric or too large text. As 0 is also a valid entry
        // in several fields, ok has to tell the two apart.
        const int value = edit->text().trimmed().toInt(&ok);
        if (!ok || value < low || value > high) return std::nullopt;
        return value;
    };
    // A missing button counts as unchecked.
    auto checked = [this](int id) {
        const auto* button = GetDlgItemAs<QAbstractButton>(id);
        return button && button->isChecked();
    };
    const auto startDay = number(IDC_SCHED_START_DAY, 0, 31);
    const auto startYear = number(IDC_SCHED_START_YEAR, kMinYear, MaxYear());
    const auto startHour = number(IDC_SCHED_START_HOUR, 0, 12);
    const auto startMinute = number(IDC_SCHED_START_MINUTE, 0, 59);
    // The end fields must be valid even when "End?" is unchecked, because Apply checks them in
    // that case too.
    const auto endDay = number(IDC_SCHED_END_DAY, 0, 31);
    const auto endYear = number(IDC_SCHED_END_YEAR, kMinYear, MaxYear());
    const auto endHour = number(IDC_SCHED_END_HOUR, 0, 12);
    const auto endMinute = number(IDC_SCHED_END_MINUTE, 0, 59);
    const auto every = number(IDC_SCHED_EVERY, 0, 59);
    if (!startDay || !startYear || !startHour || !startMinute || !endDay || !endYear || !endHour ||
        !endMinute || !every || !m_lstStartMonth || !m_lstEndMonth || !m_lstUnit ||
        m_lstStartMonth->currentIndex() < 0 || m_lstEndMonth->currentIndex() < 0 ||
        m_lstUnit->currentIndex() < 0)
        return std::nullopt;

    TaskRow row;
    row[TaskTitle] = m_strTitle;
    row[TaskType] = kTypeExecutable;  // any kind: the preview never runs it
    row[TaskStatus] = kStatusOnSchedule;
    // List rows count from 0 and months from 1, so "Mar" in row 2 is passed as 3. The PM button
    // alone decides the half of the day.
    row[NextRun] =
        LocalDateTimeText(*startYear, m_lstStartMonth->currentIndex() + 1, *startDay,
                          To24Hour(*startHour, checked(IDC_SCHED_START_PM) ? 1 : 0), *startMinute);
    // A schedule that has not run yet has its start as its next run.
    row[StartTime] = row[NextRun];
    row[PreviousRun] = kNotSet;
    row[EndTime] =
        LocalDateTimeText(*endYear, m_lstEndMonth->currentIndex() + 1, *endDay,
                          To24Hour(*endHour, checked(IDC_SCHED_END_PM) ? 1 : 0), *endMinute);
    row[RepeatEvery] = std::to_string(*every);
    row[RunMode] = checked(IDC_SCHED_SINGLE_RUN) ? "1" : "0";
    row[EndOn] = checked(IDC_SCHED_END) ? "1" : "0";
    row[RepeatUnit] = m_lstUnit->currentText().toStdString();
    row[ExceptOn] = checked(IDC_SCHED_EXCEPT) ? "1" : "0";
    // Joins the codes in list order as BuildExceptions does, but into the row, so that the members
    // stay untouched.
    if (row[ExceptOn] == "1" && m_lstExcept)
        for (int i = 0; i < m_lstExcept->count() && i < int(std::size(kExceptionItems)); ++i)
            if (m_lstExcept->item(i)->isSelected()) row[ExceptCodes] += kExceptionItems[i].code;
    // The bounds above test each field alone, so a day of 31 passes with whatever month is
    // selected; an empty text here means that the fields together gave no date-time.
    if (row[NextRun].empty() || row[EndTime].empty()) return std::nullopt;
    return row;
}

// Builds the wanted lines first, then compares them with the list and replaces its items only on a
// difference. There is at least one line in each case: the runs, or a message that says why there
// are none.
void CScheduleDlg::RefreshPreview() {
    auto* list = GetDlgItemAs<QListWidget>(IDC_SCHED_PREVIEW);
    if (!list) return;
    struct Line {
        QString text;
        bool skipped;
    };
    std::vector<Line> lines;
    if (const std::optional<TaskRow> row = ScheduleOnScreen()) {
        // Read once, so that both ends of the search span rest on the same moment.
        const std::time_t now = m_now();
        const UpcomingRunsOf upcoming = UpcomingRuns(*row, now, now + kPreviewReach, kPreviewRuns,
                                                     m_dayStepRule, FirstStatus::FromExceptions);
        for (const UpcomingRun& run : upcoming.runs)
            lines.push_back({QString::fromStdString(ListDateTimeText(run.dateTime)) +
                                 (run.skipped ? QString::fromUtf8(kSkippedMark) : QString()),
                             run.skipped});
        if (lines.empty()) lines.push_back({QString::fromUtf8(kNoRuns), false});
    } else {
        lines.push_back({QString::fromUtf8(kFieldsIncomplete), false});
    }

    // Only a change is shown: the clock refreshes the preview every second.
    bool same = list->count() == int(lines.size());
    // Comparing the texts is enough, since a skipped run already differs by the mark in its text.
    for (int i = 0; same && i < list->count(); ++i)
        same = list->item(i)->text() == lines[std::size_t(i)].text;
    if (same) return;
    list->clear();
    for (const Line& line : lines) {
        // Giving the list as parent adds the item to it and hands over ownership; clear() above
        // deletes such items.
        auto* item = new QListWidgetItem(line.text, list);
        // A skipped run in the palette's colour for what does not apply, so the theme decides.
        if (line.skipped)
            item->setForeground(list->palette().brush(QPalette::Disabled, QPalette::Text));
        // Without the selectable flag the lines can be read but not selected.
        item->setFlags(Qt::ItemIsEnabled);
    }
}

// Called once per opening, after the controls are bound. A switch from AM to PM toggles two
// buttons and so refreshes twice; RefreshPreview leaves the list alone when the second pass gives
// the same lines.
void CScheduleDlg::ConnectPreview() {
    const auto refresh = [this] { RefreshPreview(); };
    // textChanged also fires when the program sets a text, so values shown by UpdateData(false)
    // reach the preview as well.
    for (int id : {IDC_SCHED_START_DAY, IDC_SCHED_START_YEAR, IDC_SCHED_START_HOUR,
                   IDC_SCHED_START_MINUTE, IDC_SCHED_END_DAY, IDC_SCHED_END_YEAR,
                   IDC_SCHED_END_HOUR, IDC_SCHED_END_MINUTE, IDC_SCHED_EVERY})
        if (auto* edit = GetDlgItemAs<QLineEdit>(id))
            connect(edit, &QLineEdit::textChanged, this, refresh);
    for (int id : {IDC_SCHED_START_AM, IDC_SCHED_START_PM, IDC_SCHED_END_AM, IDC_SCHED_END_PM,
                   IDC_SCHED_RUN_EVERY, IDC_SCHED_SINGLE_RUN, IDC_SCHED_EXCEPT, IDC_SCHED_END})
        if (auto* button = GetDlgItemAs<QAbstractButton>(id))
            connect(button, &QAbstractButton::toggled, this, refresh);
    for (QComboBox* list : {m_lstStartMonth, m_lstEndMonth, m_lstUnit})
        if (list) connect(list, &QComboBox::currentIndexChanged, this, refresh);
    if (m_lstExcept) connect(m_lstExcept, &QListWidget::itemSelectionChanged, this, refresh);
}
