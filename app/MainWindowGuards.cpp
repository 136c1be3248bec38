// The main window's guards against a stray key or a list that moved: Enter opens the selected
// task instead of ending the program, Delete asks before it removes a task (and removes the task
// it named, wherever a pass has put it meanwhile), and a refill of the task list leaves the list
// scrolled where the user left it.
#include <QScrollBar>
#include <QTreeView>
#include <cstdlib>

#include "MessageBox.h"
#include "SchedulerDlg.h"
#include "TaskListModel.h"

void CSchedulerDlg::OnEnterKey() {
    if (SelectedRow() == 0) return;
    OnEdit();
}

int CSchedulerDlg::AskToDelete(int row) {
    const std::string identity = TaskListModel::IdentityOf(m_taskTable[row]);
    const std::string question = "Delete the task '" + m_taskTable.cell(row, TaskTitle) + "'?";
    if (ShowMessageBox(this, question, {}, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return 0;
    // Timer passes go on while the question is open: the task may have moved, or be gone.
    if (!TableIsFree()) return 0;
    int found = 0;
    for (int r = 1; r <= m_nTaskCount; ++r) {
        if (TaskListModel::IdentityOf(m_taskTable[r]) != identity) continue;
        if (found == 0 || std::abs(r - row) < std::abs(found - row)) found = r;
    }
    return found;
}

CSchedulerDlg::ListScroll CSchedulerDlg::TaskListScroll() const {
    if (!m_lstTasks) return {};
    return {m_lstTasks->verticalScrollBar()->value(), m_lstTasks->horizontalScrollBar()->value()};
}

void CSchedulerDlg::RestoreTaskListScroll(const ListScroll& scroll) {
    if (!m_lstTasks) return;
    // The scroll ranges follow the new items only once they are laid out.
    m_lstTasks->doItemsLayout();
    m_lstTasks->verticalScrollBar()->setValue(scroll.vertical);
    m_lstTasks->horizontalScrollBar()->setValue(scroll.horizontal);
}
