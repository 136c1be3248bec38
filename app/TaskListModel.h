// The task list as a view of the engine's table: item i shows row i + 1. The texts are built
// once per refill, so painting never recomputes them.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "ActivityLogLines.h"
#include "LastResults.h"
#include "TaskListText.h"
#include "TaskTable.h"

// After the seven columns of the table's texts, an eighth, "Last Result": "ok" or the first
// words of the last run's failure, with an icon, and the log line as its tool tip. A task whose
// last run failed stands out in the palette's own colours; an expired task is greyed. The
// exports take the seven columns alone (Line).
inline constexpr int kLastResultColumn = kListColumns;

class TaskListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    using QAbstractTableModel::QAbstractTableModel;

    // Rebuilds every line from rows 1..count.
    void Refill(const TaskTable& table, int count);
    // The last results to show from now on (kept by the caller); the column is redrawn.
    void ResultsChanged(const LastResults& results);
    // The "Last Result" text of an item, and whether its last run failed.
    const std::string& LastResultText(int item) const {
        return m_results.at(static_cast<std::size_t>(item)).text;
    }
    bool LastRunFailed(int item) const {
        return m_results.at(static_cast<std::size_t>(item)).state == TaskRunRecord::State::Failed;
    }
    const TaskListCells& Line(int item) const { return m_lines.at(static_cast<std::size_t>(item)); }
    // What identifies the task of an item across passes, sorts and commands: the cells that only
    // an edit changes (title, type, start and end, repetition, exceptions, parameters).
    const std::string& Identity(int item) const {
        return m_identities.at(static_cast<std::size_t>(item));
    }
    // The identity a row of the table will have once it is in the list.
    static std::string IdentityOf(const TaskRow& row);
    // The item whose identity this is, the one nearest to `near` when several are; -1 when none.
    int FindIdentity(const std::string& identity, int near) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    struct ResultCell {
        std::string text, line;
        TaskRunRecord::State state = TaskRunRecord::State::Other;
        bool ran = false;
    };
    void FillResults();

    std::vector<TaskListCells> m_lines;
    std::vector<std::string> m_identities;
    std::vector<std::pair<std::string, std::string>> m_keys;  // type and title of each item
    std::vector<bool> m_expired;
    std::vector<ResultCell> m_results;
    const LastResults* m_source = nullptr;
};

// The activity log as a view of the engine's lines; appending only announces the new lines.
// A line's tool tip is the whole line.
class ActivityLogModel : public QAbstractListModel {
    Q_OBJECT

  public:
    explicit ActivityLogModel(const ActivityLogLines& lines, QObject* parent = nullptr)
        : QAbstractListModel(parent), m_lines(lines) {}

    // Brings the view up to date with the lines: appended lines are inserted, anything else
    // (a cleared log) resets the view.
    void Sync();
    // The lines were replaced (the log was cleared): show them afresh.
    void Reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    const ActivityLogLines& m_lines;
    int m_shown = 0;
};
