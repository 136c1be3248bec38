// Reading the store's format: every value checked against the bytes left, the activity log's
// lines taken as they stand, and what a damaged image still gives.
#include "StoreFile.h"

#include <algorithm>

namespace {

// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Reads values from an in-memory image, remembering where the failing value began.
class StoreReader {
  public:
    explicit StoreReader(const std::string& bytes) : m_bytes(bytes) {}

    bool ok() const { return m_failed.empty(); }
    std::uint64_t failOffset() const { return m_failOffset; }
    const std::string& failReason() const { return m_failed; }
    std::size_t left() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

    std::size_t pos() const { return m_pos; }
    void Seek(std::size_t pos) { m_pos = pos; }

    // Checks one StoreString and steps over it; `plain` tells whether it is 8-bit text whose
    // length has its shortest form, so that its bytes can stand as they are in a log.
    template <class Describe>
    bool Skip(bool& plain, Describe describe) {
        if (!ok()) return false;
        const std::size_t start = m_pos;
        std::uint64_t length = 0;
        bool wide = false;
        if (!ReadLength(length, wide))
            return Fail(start,
                        "expected the length of " + describe() + ", found the end of the file");
        const std::uint64_t byteCount = wide ? length * 2 : length;
        if (byteCount > left()) {
            return Fail(start, "expected " + describe() + " of " + std::to_string(byteCount) +
                                   " bytes, but only " + std::to_string(left()) + " remain");
        }
        const std::size_t prefix = m_pos - start;
        plain = !wide && prefix == (length < 0xFF ? 1u : length < 0xFFFE ? 3u : 7u);
        m_pos += static_cast<std::size_t>(byteCount);
        return true;
    }

    // Reads one StoreString; `what` names the value for the error report.
    bool Read(std::string& out, const char* what) {
        return Read(out, [what] { return std::string(what); });
    }
    // The description is only built when the read fails: a load reads thousands of values.
    template <class Describe>
    bool Read(std::string& out, Describe describe) {
        if (!ok()) return false;
        std::size_t start = m_pos;
        std::uint64_t length = 0;
        bool wide = false;
        if (!ReadLength(length, wide)) {
            return Fail(start,
                        "expected the length of " + describe() + ", found the end of the file");
        }
        std::uint64_t byteCount = wide ? length * 2 : length;
        if (byteCount > left()) {
            return Fail(start, "expected " + describe() + " of " + std::to_string(byteCount) +
                                   " bytes, but only " + std::to_string(left()) + " remain");
        }
        const char* data = m_bytes.data() + m_pos;
        m_pos += static_cast<std::size_t>(byteCount);
        if (!wide) {
            out.assign(data, static_cast<std::size_t>(length));
            return true;
        }
        out = Utf16ToUtf8(data, static_cast<std::size_t>(length));
        return true;
    }

  private:
    bool Byte(std::uint8_t& b) {
        if (m_pos >= m_bytes.size()) return false;
        b = static_cast<std::uint8_t>(m_bytes[m_pos++]);
        return true;
    }
    bool Little(std::uint64_t& value, int bytes) {
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            std::uint8_t b;
            if (!Byte(b)) return false;
            value |= static_cast<std::uint64_t>(b) << (8 * i);
        }
        return true;
    }
    // 1 byte below 0xFF; else 0xFF + 16 bits; 0xFFFF escapes to 32 bits; 0xFFFE marks a
    // 16-bit-character text whose own length follows.
    bool ReadLength(std::uint64_t& length, bool& wide) {
        std::uint8_t first;
        if (!Byte(first)) return false;
        if (first < 0xFF) {
            length = first;
            return true;
        }
        std::uint64_t word;
        if (!Little(word, 2)) return false;
        if (word == 0xFFFE) {
            if (wide) return false;  // a marker only ever comes once
            wide = true;
            return ReadLength(length, wide);
        }
        if (word < 0xFFFF) {
            length = word;
            return true;
        }
        return Little(length, 4);
    }
    static std::string Utf16ToUtf8(const char* data, std::size_t units) {
        std::string out;
        out.reserve(units);
        auto unit = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[2 * i])) |
                   (static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[2 * i + 1])) << 8);
        };
        for (std::size_t i = 0; i < units; ++i) {
            std::uint32_t u = unit(i);
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
                std::uint32_t low = unit(i + 1);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    ++i;
                    continue;
                }
            }
            if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;  // unpaired surrogate
            AppendUtf8(out, u);
        }
        return out;
    }
    bool Fail(std::size_t offset, std::string reason) {
        m_failOffset = offset;
        m_failed = std::move(reason);
        return false;
    }

    const std::string& m_bytes;
    std::size_t m_pos = 0;
    std::uint64_t m_failOffset = 0;
    std::string m_failed;
};

// Where the activity log's lines lie in a store image, as its reader found them.
struct LogSection {
    std::size_t begin = 0, end = 0;  // the complete lines
    std::size_t lines = 0;
    std::size_t lastPos = 0;
    bool plain = true;  // every line can stand in the log as it stands in the file
    std::vector<std::uint64_t> marks;
};

// The log's lines from the image: its own bytes where every line can stay as it is (the image
// itself when `own` lets it go), else each line read into the log's form.
ActivityLogLines LogLinesOf(const std::string& bytes, std::string* own, LogSection& section) {
    ActivityLogLines log;
    if (section.lines == 0) return log;
    if (section.plain && own) {
        log.AdoptStored(std::move(*own), section.begin, section.end, section.lines,
                        std::move(section.marks), section.lastPos);
        return log;
    }
    if (section.plain) {
        for (std::uint64_t& mark : section.marks) mark -= section.begin;
        log.AdoptStored(bytes.substr(section.begin, section.end - section.begin), 0,
                        section.end - section.begin, section.lines, std::move(section.marks),
                        section.lastPos - section.begin);
        return log;
    }
    StoreReader again(bytes);
    again.Seek(section.begin);
    log.ReserveBytes(section.end - section.begin);
    std::string line;
    for (std::size_t i = 0; i < section.lines && again.Read(line, "a line"); ++i)
        log.push_back(line);
    return log;
}

// `own`, when given, is `bytes` itself, which the log may then keep as its buffer.
StoreLoadResult ParseImage(const std::string& bytes, std::string* own, StoreContents& out,
                           StoreContents* salvage) {
    StoreLoadResult result;
    if (bytes.empty()) return result;  // a new installation

    StoreContents read;
    StoreReader reader(bytes);
    reader.Read(read.formatTag, "the format tag");
    const bool countRead = reader.Read(read.taskCount, "the task count");
    reader.Read(read.suspendAll, "the suspend flag");
    int completeRows = 0;
    for (int row = 0; row < kTableRows && reader.ok(); ++row) {
        for (int col = 0; col < kRowCells; ++col) {
            reader.Read(read.table.cell(row, col), [&] {
                return "cell " + std::to_string(col) + " of row " + std::to_string(row);
            });
        }
        if (reader.ok()) completeRows = row + 1;
        reader.Read(read.rowSeparator,
                    [&] { return "the separator after row " + std::to_string(row); });
    }
    reader.Read(read.logCount, "the activity-log count");
    LogSection section;
    if (reader.ok()) {
        // Lines are taken as they are found: a count that the file cannot back, however
        // large, costs nothing beyond the lines really there.
        const long long count = DecimalValue(read.logCount);
        section.begin = section.end = reader.pos();
        for (long long i = 0; i < count && reader.ok(); ++i) {
            const std::size_t at = reader.pos();
            bool plain = true;
            if (!reader.Skip(plain, [&] { return "activity-log line " + std::to_string(i + 1); }))
                break;
            if (section.lines % ActivityLogLines::kMarkEvery == 0) section.marks.push_back(at);
            section.lastPos = at;
            section.end = reader.pos();
            section.plain = section.plain && plain;
            ++section.lines;
        }
    }
    RememberedValues& r = read.remembered;
    reader.Read(r.accessPath, "the remembered Access path");
    reader.Read(r.excelPath, "the remembered Excel path");
    reader.Read(r.wordPath, "the remembered Word path");
    reader.Read(r.powerPointPath, "the remembered PowerPoint path");
    reader.Read(r.lotus123Path, "the remembered Lotus 1-2-3 path");
    reader.Read(r.wordProPath, "the remembered Word Pro path");
    reader.Read(r.mailServer, "the remembered mail server");
    reader.Read(r.proxyServer, "the remembered proxy server");
    const bool wakeDelayRead = reader.Read(read.wakeDelay, "the wake delay");

    if (reader.ok() && reader.atEnd()) {
        result.outcome = StoreOutcome::Loaded;
        read.logLines = LogLinesOf(bytes, own, section);
        out = std::move(read);
        return result;
    }
    result.outcome = StoreOutcome::Damaged;
    if (!reader.ok()) {
        result.offset = reader.failOffset();
        result.expected = reader.failReason();
    } else {
        result.offset = bytes.size() - reader.left();
        result.expected = "expected the end of the file after the wake delay, but " +
                          std::to_string(reader.left()) + " more bytes follow";
    }
    if (salvage) {
        // Complete rows are tasks as far as the count says; the row the damage cut is dropped.
        const int tasks =
            countRead ? std::min(BoundedTaskCount(read.taskCount), std::max(completeRows - 1, 0))
                      : 0;
        if (completeRows < kTableRows) read.table[completeRows] = TaskRow{};
        read.taskCount = std::to_string(tasks);
        if (read.formatTag.empty()) read.formatTag = kFormatTag;
        if (!wakeDelayRead) read.wakeDelay = "1";
        read.logLines = LogLinesOf(bytes, own, section);
        read.logCount = std::to_string(read.logLines.size());
        result.salvaged = true;
        result.tasksRecovered = tasks;
        result.logLinesRecovered = read.logLines.size();
        *salvage = std::move(read);
    }
    return result;
}

}  // namespace

StoreLoadResult ParseStore(const std::string& bytes, StoreContents& out, StoreContents* salvage) {
    return ParseImage(bytes, nullptr, out, salvage);
}

StoreLoadResult ParseStore(std::string&& bytes, StoreContents& out, StoreContents* salvage) {
    return ParseImage(bytes, &bytes, out, salvage);
}

std::string SalvageSummary(const StoreLoadResult& result) {
    const auto counted = [](std::uint64_t n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
    return counted(static_cast<std::uint64_t>(result.tasksRecovered), "task") + " and " +
           counted(result.logLinesRecovered, "activity-log line");
}
