#include "TaskListModel.h"

#include <cstdlib>

namespace {

const char* const kHeadings[kListColumns] = {"Task Title",   "Task Type", "Task Status", "Next Run",
                                             "Previous Run", "Frequency", "Except"};

std::string IdentityOfRow(const TaskRow& row) {
    static constexpr TaskColumn kStable[] = {
        TaskTitle, TaskType,    StartTime, EndTime, RepeatEvery, RepeatUnit,
        ExceptOn,  ExceptCodes, Param1,    Param2,  Param3,      Param4,
        Param5,    Param6,      Param7,    Param8,  Param9};
    std::string identity;
    for (TaskColumn column : kStable) {
        identity += row[column];
        identity += '\x1f';
    }
    return identity;
}

}  // namespace

void TaskListModel::Refill(const TaskTable& table, int count) {
    beginResetModel();
    m_lines.clear();
    m_identities.clear();
    for (int row = 1; row <= count && row < kTableRows; ++row) {
        m_lines.push_back(TaskListCellsOf(table[row]));
        m_identities.push_back(IdentityOfRow(table[row]));
    }
    endResetModel();
}

std::string TaskListModel::IdentityOf(const TaskRow& row) { return IdentityOfRow(row); }

int TaskListModel::FindIdentity(const std::string& identity, int near) const {
    int found = -1;
    for (int item = 0; item < static_cast<int>(m_identities.size()); ++item) {
        if (m_identities[static_cast<std::size_t>(item)] != identity) continue;
        if (found < 0 || std::abs(item - near) < std::abs(found - near)) found = item;
    }
    return found;
}

int TaskListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

int TaskListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumns;
}

QVariant TaskListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return QString::fromStdString(Line(index.row())[static_cast<std::size_t>(index.column())]);
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= kListColumns)
        return {};
    return QString::fromUtf8(kHeadings[section]);
}

void ActivityLogModel::Sync() {
    const int now = static_cast<int>(m_lines.size());
    if (now > m_shown) {
        beginInsertRows({}, m_shown, now - 1);
        m_shown = now;
        endInsertRows();
    } else if (now < m_shown) {
        beginResetModel();
        m_shown = now;
        endResetModel();
    }
}

int ActivityLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_shown;
}

QVariant ActivityLogModel::data(const QModelIndex& index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid() ||
        index.row() >= m_shown)
        return {};
    const std::string_view line = m_lines.View(static_cast<std::size_t>(index.row()));
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

void ActivityLogModel::Reset() {
    beginResetModel();
    m_shown = static_cast<int>(m_lines.size());
    endResetModel();
}
