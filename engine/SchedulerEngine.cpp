// The scheduler engine's state kept in step: task rows added and removed, the store loaded and
// saved, log lines.
#include "SchedulerEngine.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "PasswordProtection.h"

namespace {

bool IsFtpRow(const TaskRow& row) { return row[TaskType] == kTypeFtp; }

bool HoldsPassword(const std::string& cell) { return !cell.empty() && cell != kNoData; }

// A stored delay outside the range the dialog accepts would hold every run up for that long:
// it is read as the nearest end of the range. Texts within the range stay as they were.
std::string BoundedWakeDelay(const std::string& stored) {
    const int value = DecimalValue(stored);
    if (value < kMinWakeDelay) return std::to_string(kMinWakeDelay);
    if (value > kMaxWakeDelay) return std::to_string(kMaxWakeDelay);
    return stored;
}

}  // namespace

void SchedulerHost::WaitWakeDelay(int seconds) {
    // Measured on the monotonic clock to the millisecond: setting the time cannot stretch or
    // cut the wait, and 0 is no wait at all.
    if (seconds <= 0) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::this_thread::sleep_until(until);
}

SchedulerEngine::SchedulerEngine() : m_host(&m_noHost) {}

std::string SchedulerEngine::StorePath() const {
    return m_strBaseDir + "/Programs/" + kStoreFileName;
}

StoreLoadResult SchedulerEngine::LoadStore() {
    m_strStorePath = StorePath();
    return LoadStoreFile(m_strStorePath, true);
}

StoreSaveResult SchedulerEngine::SaveStore() {
    m_strStorePath = StorePath();
    return SaveStoreFile(m_strStorePath);
}

StoreLoadResult SchedulerEngine::LoadStoreFile(const std::string& path, bool salvage) {
    StoreContents read;
    StoreContents salvaged;
    StoreLoadResult result = ReadStoreFile(path, read, salvage ? &salvaged : nullptr);
    if (result.outcome == StoreOutcome::New) {
        if (m_strTaskCount.empty()) SetTaskCount(0);
        m_strWakeDelay = "1";
        return result;
    }
    if (result.outcome == StoreOutcome::Damaged) {
        if (result.salvaged) TakeContents(std::move(salvaged));
        return result;
    }
    TakeContents(std::move(read));
    return result;
}

void SchedulerEngine::TakeContents(StoreContents&& read) {
    m_strFormatTag = read.formatTag;
    // A count outside 0..99 cannot be true of this table; the bounded value is what every
    // operation (and the next save) uses.
    m_nTaskCount = BoundedTaskCount(read.taskCount);
    m_strTaskCount = DecimalValue(read.taskCount) == m_nTaskCount ? read.taskCount
                                                                  : std::to_string(m_nTaskCount);
    m_strSuspendAll = read.suspendAll;
    m_taskTable = read.table;
    for (TaskRow& row : m_taskTable.rows) {
        if (IsFtpRow(row) && HoldsPassword(row[Param8])) {
            // A protected value that cannot be opened (key lost) stays as it is, and is
            // remembered as such: the next save writes it back unchanged, while a password the
            // user types is always protected, whatever it looks like.
            std::string why;
            if (auto clear = RevealPassword(row[Param8], &why)) {
                row[Param8] = *clear;
            } else {
                RememberUnopenedPassword(row[Param8]);
                m_sealedAtLoad.push_back({row[TaskTitle], why});
            }
        }
    }
    m_strRowSeparator = read.rowSeparator;
    m_strLogCount = read.logCount;
    m_nLogCount = static_cast<int>(read.logLines.size());
    m_logLines.Append(std::move(read.logLines));
    m_remembered = read.remembered;
    m_strWakeDelay = BoundedWakeDelay(read.wakeDelay);
    m_host->LogChanged();
}

StoreSaveResult SchedulerEngine::SaveStoreFile(const std::string& path) {
    m_strRowSeparator = "\n";
    m_nTaskCount = BoundedTaskCount(m_strTaskCount);
    for (TaskRow& row : m_taskTable.rows) {
        for (std::string& cell : row) {
            if (cell.empty()) cell = kNoData;
        }
    }
    m_nLogCount = static_cast<int>(m_logLines.size());
    m_strLogCount = std::to_string(m_nLogCount);

    StoreContents out;
    out.formatTag = m_strFormatTag;
    out.taskCount = m_strTaskCount;
    out.suspendAll = m_strSuspendAll;
    out.table = m_taskTable;
    out.rowSeparator = m_strRowSeparator;
    out.logCount = m_strLogCount;
    out.remembered = m_remembered;
    out.wakeDelay = m_strWakeDelay;
    for (TaskRow& row : out.table.rows) {
        std::string& password = row[Param8];
        if (!IsFtpRow(row) || !HoldsPassword(password) || IsUnopenedPassword(password)) continue;
        std::string why;
        auto protectedForm = ProtectPassword(password, &why);
        if (!protectedForm) {
            // Never fall back to writing the password in the clear.
            StoreSaveResult failed;
            failed.ok = false;
            failed.message = path + ": not saved, the FTP password cannot be protected: " + why;
            return failed;
        }
        password = *protectedForm;
    }
    // The log is lent to the contents for the moment they are written, not copied, and the
    // file is written in pieces as they are made: a save needs little memory beyond the log's.
    out.logLines.swap(m_logLines);
    struct GiveBack {
        ActivityLogLines& from;
        ActivityLogLines& to;
        ~GiveBack() { from.swap(to); }
    } giveBack{out.logLines, m_logLines};
    bool outOfMemory = false;
    StoreSaveResult saved = WriteStoreFile(path, [&](const BytePieceSink& put) {
        try {
            return SerializeStoreInPieces(out, put);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            return false;
        }
    });
    if (outOfMemory) {
        saved.ok = false;
        saved.message = path + ": not saved, there is not enough memory to build the file";
    }
    return saved;
}

void SchedulerEngine::SetTaskCount(int count) {
    m_nTaskCount = count;
    m_strTaskCount = std::to_string(count);
}

bool SchedulerEngine::AppendTaskRow(const TaskRow& cells) {
    if (m_nTaskCount >= kMaxTasks) return false;
    SetTaskCount(m_nTaskCount + 1);
    m_nCurrentRow = m_nTaskCount;
    m_taskTable[m_nCurrentRow] = cells;
    m_taskTable.cell(m_nCurrentRow, TaskNumber) = m_strTaskCount;
    return true;
}

void SchedulerEngine::RemoveTaskRow(int k) {
    if (k < 1 || k > m_nTaskCount) return;
    for (int row = k; row < m_nTaskCount; ++row) m_taskTable[row] = m_taskTable[row + 1];
    m_taskTable[m_nTaskCount] = NoDataRow();
    SetTaskCount(m_nTaskCount - 1);
}
