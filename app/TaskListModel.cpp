// The task list model: its cells built from the table's rows, its refill, and a task's identity
// across sorts.
#include "TaskListModel.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <cstdlib>

namespace {

// One heading per column, the last for kLastResultColumn. The array's size follows kListColumns,
// so a column added there without a heading here leaves a null entry at the end.
const char* const kHeadings[kListColumns + 1] = {"Task Title", "Task Type",    "Task Status",
                                                 "Next Run",   "Previous Run", "Frequency",
                                                 "Except",     "Last Result"};

// A red that reads on the palette's base: light on a dark base, dark on a light one.
QColor FailureColour(const QPalette& palette) {
    // Lightness runs from 0 to 255, so 128 splits it in half: a white base (255) gets the darker
    // red of 100, a black one (0) the lighter red of 170.
    const bool darkBase = palette.color(QPalette::Base).lightness() < 128;
    return QColor::fromHsl(0, 200, darkBase ? 170 : 100);
}

// Mixes channel by channel: share 0 gives `a`, share 1 gives `b`. The alpha of both is ignored and
// the result is opaque.
QColor Blend(const QColor& a, const QColor& b, float share) {
    return QColor::fromRgbF(a.redF() * (1 - share) + b.redF() * share,
                            a.greenF() * (1 - share) + b.greenF() * share,
                            a.blueF() * (1 - share) + b.blueF() * share);
}

// Status and run times are left out, as they change while the task stays the same. The separator
// after each cell keeps neighbours apart: "ab" then "c" differs from "a" then "bc".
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

// The vectors run parallel, one entry per item, and must be filled together. Table rows count from
// 1, so row 1 becomes item 0.
void TaskListModel::Refill(const TaskTable& table, int count) {
    beginResetModel();
    m_lines.clear();
    m_identities.clear();
    m_keys.clear();
    m_expired.clear();
    for (int row = 1; row <= count && row < kTableRows; ++row) {
        m_lines.push_back(TaskListCellsOf(table[row]));
        m_identities.push_back(IdentityOfRow(table[row]));
        m_keys.emplace_back(table[row][TaskType], table[row][TaskTitle]);
        m_expired.push_back(table[row][TaskStatus] == kStatusExpired);
    }
    // Has to happen before the reset ends, because the views read the cells again from then on and
    // data() indexes m_results without a check.
    FillResults();
    endResetModel();
}

// Keeps the pointer, and each later Refill reads through it, so `results` must outlive its use
// here.
void TaskListModel::ResultsChanged(const LastResults& results) {
    m_source = &results;
    FillResults();
    // Announces whole rows, not just the last column, since a failure colours every cell of its
    // row. An empty list has no valid corner indexes to announce.
    if (!m_lines.empty())
        emit dataChanged(index(0, 0),
                         index(static_cast<int>(m_lines.size()) - 1, kLastResultColumn));
}

// Sizes m_results to the items even without a source, leaving blank cells with `ran` false.
// Results are found by type and title, so two tasks that share both show the same one.
void TaskListModel::FillResults() {
    m_results.assign(m_lines.size(), {});
    if (!m_source) return;
    for (std::size_t item = 0; item < m_keys.size(); ++item) {
        const TaskRunRecord* record = m_source->Find(m_keys[item].first, m_keys[item].second);
        if (!record) continue;
        m_results[item] = {LastResults::ShortText(*record), record->line, record->state, true};
    }
}

std::string TaskListModel::IdentityOf(const TaskRow& row) { return IdentityOfRow(row); }

int TaskListModel::FindIdentity(const std::string& identity, int near) const {
    int found = -1;
    for (int item = 0; item < static_cast<int>(m_identities.size()); ++item) {
        if (m_identities[static_cast<std::size_t>(item)] != identity) continue;
        // Strictly nearer, so a tie keeps the upper item: with matches at 2 and 6, near 4 gives 2
        // and near 5 gives 6.
        if (found < 0 || std::abs(item - near) < std::abs(found - near)) found = item;
    }
    return found;
}

// The table is flat: a valid parent is a cell, and cells have no children.
int TaskListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

int TaskListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kListColumns + 1;
}

// Expired goes before failed: such a row is greyed and gets no red text or tint, though its icon
// still shows the failure.
QVariant TaskListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(m_lines.size())) return {};
    const auto item = static_cast<std::size_t>(index.row());
    const ResultCell& result = m_results[item];
    const bool failed = result.state == TaskRunRecord::State::Failed;
    const bool resultColumn = index.column() == kLastResultColumn;
    switch (role) {
        case Qt::DisplayRole:
            // Must come before the lookup in m_lines, whose cells stop one column short of this
            // one.
            if (resultColumn) return QString::fromStdString(result.text);
            return QString::fromStdString(m_lines[item][static_cast<std::size_t>(index.column())]);
        case Qt::ToolTipRole:
            if (resultColumn && result.ran) return QString::fromStdString(result.line);
            return {};
        case Qt::DecorationRole: {
            if (!resultColumn || !result.ran) return {};
            const QStyle::StandardPixmap icon = failed ? QStyle::SP_MessageBoxCritical
                                                       : (result.state == TaskRunRecord::State::Ok
                                                              ? QStyle::SP_DialogApplyButton
                                                              : QStyle::SP_MessageBoxInformation);
            return QApplication::style()->standardIcon(icon);
        }
        case Qt::ForegroundRole: {
            const QPalette palette = QApplication::palette();
            if (m_expired[item]) return palette.color(QPalette::Disabled, QPalette::Text);
            if (failed) return FailureColour(palette);
            return {};
        }
        case Qt::BackgroundRole:
            if (!failed || m_expired[item]) return {};
            // 85 percent base and 15 percent red, a faint tint that leaves the text readable on
            // light and dark palettes.
            return Blend(QApplication::palette().color(QPalette::Base),
                         FailureColour(QApplication::palette()), 0.15f);
        default:
            return {};
    }
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section > kListColumns)
        return {};
    return QString::fromUtf8(kHeadings[section]);
}

// m_shown is the number of lines the view has been told of, and it changes only between the begin
// and end calls, as Qt requires. Going from 10 to 13 lines inserts rows 10 to 12. An equal count
// announces nothing, so lines replaced by as many others need Reset.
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

// Gives the announced count, not the log's own, so lines appended since the last Sync stay out of
// the view until it runs.
int ActivityLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_shown;
}

QVariant ActivityLogModel::data(const QModelIndex& index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !index.isValid() ||
        index.row() >= m_shown)
        return {};
    const std::string_view line = m_lines.View(static_cast<std::size_t>(index.row()));
    // The length is passed because a string_view need not end in a null; the QString holds its own
    // copy.
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

void ActivityLogModel::Reset() {
    beginResetModel();
    m_shown = static_cast<int>(m_lines.size());
    endResetModel();
}
