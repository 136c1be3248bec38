// A kind's stored columns declared once, as a table of (column, member, form): the kind's
// WriteTaskColumns and LoadTaskColumns both follow from it, so the two cannot drift apart.
#pragma once

#include <span>
#include <string>

#include "TaskTable.h"

// How a stored cell reads back into its member.
enum class StoredForm {
    Text,      // the "NoData" placeholder of an empty cell reads as an empty text
    Verbatim,  // the cell as it stands (the title)
};

template <class Dialog>
struct StoredColumn {
    TaskColumn column;
    std::string Dialog::*member;
    StoredForm form = StoredForm::Text;
};

// The title, the type identifier and the table's members into the row.
template <class Dialog>
void WriteStoredColumns(const Dialog& dialog, const char* type,
                        std::span<const StoredColumn<Dialog>> columns, TaskRow& row) {
    row[TaskType] = type;
    for (const StoredColumn<Dialog>& c : columns) row[c.column] = dialog.*c.member;
}

// The table's cells of the row into the members.
template <class Dialog>
void LoadStoredColumns(Dialog& dialog, std::span<const StoredColumn<Dialog>> columns,
                       const TaskRow& row) {
    for (const StoredColumn<Dialog>& c : columns)
        dialog.*c.member = c.form == StoredForm::Text ? StoredText(row[c.column]) : row[c.column];
}
