// The main window's creation and edit flows: both go through the kind's dialog, the schedule
// dialog and the task's new row in one shared step, then a pass, and say when a start time the
// user applied had already passed.
#include <ctime>
#include <string>

#include "DateTime.h"
#include "MessageBox.h"
#include "SchedulerDlg.h"
#include "TaskListModel.h"
#include "TaskListText.h"

namespace {

constexpr const char* kTableFullMessage =
    "Vantrell holds at most 99 tasks. Please delete a task before you create a new one.";

// A reserved cell marks the task a creation flow just wrote, so the flow can find it again
// after the pass has sorted the table. Reserved cells are never read otherwise.
constexpr int kMarkColumn = 39;
constexpr const char* kNewTaskMark = "\x01new-task";

}  // namespace

CTaskDialog* CSchedulerDlg::TaskDialogOf(const TaskKind& kind) {
    auto& slot = m_taskDialogs[kind.type];
    if (!slot && kind.makeDialog) slot = kind.makeDialog();
    return slot.get();
}

void CSchedulerDlg::FillScheduleCells(TaskRow& row) const {
    row[TaskStatus] = kStatusOnSchedule;
    row[NextRun] = m_dlgSchedule.m_strStartTime;
    row[PreviousRun] = kNotSet;
    row[StartTime] = m_dlgSchedule.m_strStartTime;
    row[EndTime] = m_dlgSchedule.m_strEndTime;
    row[RepeatEvery] = m_dlgSchedule.m_strEvery;
    row[RunMode] = std::to_string(m_dlgSchedule.m_nRunMode);
    row[ExceptOn] = m_dlgSchedule.m_bExcept == 1 ? "1" : "0";
    row[EndOn] = m_dlgSchedule.m_bEnd == 1 ? "1" : "0";
    row[RepeatUnit] = m_dlgSchedule.m_strUnit;
    row[ExceptCodes] = m_dlgSchedule.m_strExceptCodes;
    row[ExceptText] = m_dlgSchedule.m_strExceptText;
}

void CSchedulerDlg::OnNewTask(const TaskKind& kind) {
    if (!TableIsFree()) return;
    if (m_nTaskCount >= kMaxTasks) {
        AfxMessageBox(kTableFullMessage, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CTaskDialog* dialog = TaskDialogOf(kind);
    if (!dialog) return;
    std::string* remembered = kind.remembered ? &(m_remembered.*kind.remembered) : nullptr;
    if (remembered && kind.rememberedDefault) {
        if (remembered->empty()) *remembered = kind.rememberedDefault;
        if (std::string* field = dialog->RememberedValue()) *field = *remembered;
    }
    const TaskDialogsOutcome outcome = RunTaskDialogs(kind, *dialog, 0);
    if (outcome == TaskDialogsOutcome::TableFull)
        AfxMessageBox(kTableFullMessage, MB_OK | MB_ICONEXCLAMATION);
    if (outcome != TaskDialogsOutcome::RowWritten) return;

    const std::time_t passMinute = CurrentMinute();
    CheckTasks();
    std::string startPassed;
    if (const int r = TakeMarkedRow()) {
        m_nCurrentRow = r;
        // A task that already ran and expired in the pass stays expired: testing its exceptions
        // would put it back on schedule and run it a second time.
        if (m_taskTable.cell(r, TaskStatus) != kStatusExpired) ApplyExceptions();
        startPassed = StartPassedMessage(r, passMinute);
    }
    SortTaskTable();
    FillTaskList();
    SaveAndReport();
    if (!startPassed.empty()) AfxMessageBox(startPassed);
}

CSchedulerDlg::TaskDialogsOutcome CSchedulerDlg::RunTaskDialogs(const TaskKind& kind,
                                                                CTaskDialog& dialog,
                                                                int editedRow) {
    if (kind.takesWorkDir) dialog.m_strWorkDir = m_strWorkDir;
    dialog.m_bEditMode = editedRow != 0;
    dialog.m_strResult.clear();
    dialog.DoModal();
    if (dialog.m_strResult != "Schedule") return TaskDialogsOutcome::Left;
    if (dialog.m_strTitle.empty()) dialog.m_strTitle = kind.defaultTitle;
    if (kind.remembered && dialog.RememberedValue())
        m_remembered.*kind.remembered = *dialog.RememberedValue();

    m_dlgSchedule.m_strTitle = ScheduleTitleFor(dialog.m_strTitle);
    // An edit goes on from the task's own schedule, not from the defaults.
    if (editedRow) m_dlgSchedule.LoadFromTask(m_taskTable[editedRow]);
    m_dlgSchedule.DoModal();
    if (m_dlgSchedule.m_strResult != "ApplySchedule") return TaskDialogsOutcome::Left;
    // An edit removes the old row first and the edited task becomes the new last row: the same
    // table as appending then removing, and it also works with 99 tasks.
    if (editedRow) RemoveTaskRow(editedRow);
    // A pass may have run while a creation's dialogs were open; the table still has room, as
    // passes never add rows.
    TaskRow row;
    FillScheduleCells(row);
    if (!AppendTaskRow(row)) return TaskDialogsOutcome::TableFull;
    dialog.WriteTaskColumns(m_taskTable[m_nTaskCount]);
    m_taskTable.cell(m_nTaskCount, kMarkColumn) = kNewTaskMark;
    return TaskDialogsOutcome::RowWritten;
}

int CSchedulerDlg::TakeMarkedRow() {
    int marked = 0;
    for (int r = 1; r <= m_nTaskCount; ++r) {
        if (m_taskTable.cell(r, kMarkColumn) != kNewTaskMark) continue;
        m_taskTable.cell(r, kMarkColumn).clear();
        marked = r;
    }
    return marked;
}

std::string CSchedulerDlg::StartPassedMessage(int row, std::time_t passMinute) const {
    // The pass catches a start time before its minute up without running it (the rule for runs
    // missed while the program was not running). The start fields default to the minute the
    // schedule dialog opened, so an Apply a minute later lands here: say when the task runs.
    const TimeValue start = TimeValueOfText(m_taskTable.cell(row, StartTime));
    if (!start || *start >= passMinute) return {};
    if (m_taskTable.cell(row, TaskStatus) == kStatusExpired) return {};
    return "The start time had already passed when you applied it; the first run will be " +
           ListDateTimeText(m_taskTable.cell(row, NextRun)) + ".";
}

void CSchedulerDlg::OnEdit() {
    if (!TableIsFree()) return;
    UpdateData(true);
    m_bPassesHeld = true;
    const int oldRow = SelectedRow();
    m_nCurrentRow = oldRow;
    const TaskKind* kind = oldRow ? FindTaskKind(m_taskTable.cell(oldRow, TaskType)) : nullptr;
    CTaskDialog* dialog = kind ? TaskDialogOf(*kind) : nullptr;
    if (dialog) {
        dialog->LoadTaskColumns(m_taskTable[oldRow]);
        if (RunTaskDialogs(*kind, *dialog, oldRow) == TaskDialogsOutcome::RowWritten) {
            ApplyExceptions();
            m_dlgSchedule.m_strResult.clear();
            // The edited task is the one the user selected: the selection follows it.
            m_selectedIdentity = TaskListModel::IdentityOf(m_taskTable[m_nTaskCount]);
            m_selectedItem = m_nTaskCount - 1;
        }
    }
    const std::time_t passMinute = CurrentMinute();
    CheckTasks();
    const int edited = TakeMarkedRow();
    const std::string startPassed = edited ? StartPassedMessage(edited, passMinute) : "";
    SortTaskTable();
    FillTaskList();
    UpdateData(false);
    SaveAndReport();
    m_bPassesHeld = false;
    if (!startPassed.empty()) AfxMessageBox(startPassed);
}
