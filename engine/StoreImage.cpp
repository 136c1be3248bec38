// The bytes of a store file made from its contents: the length-prefixed form of each value, all
// at once or in pieces for a save that writes as it goes.
#include <initializer_list>

#include "StoreFile.h"

namespace {

constexpr std::size_t kPieceBytes = 1 << 20;

void AppendLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// 1 length byte below 0xFF; 0xFF and 16 bits below 0xFFFE; 0xFF 0xFFFF and 32 bits beyond.
std::size_t LengthPrefixBytes(std::size_t length) {
    return length < 0xFF ? 1 : length < 0xFFFE ? 3 : 7;
}

void AppendLength(std::string& out, std::uint64_t length) {
    if (length < 0xFF) {
        AppendLittleEndian(out, length, 1);
    } else if (length < 0xFFFE) {
        out.push_back(static_cast<char>(0xFF));
        AppendLittleEndian(out, length, 2);
    } else {
        out.append("\xFF\xFF\xFF", 3);
        AppendLittleEndian(out, length, 4);
    }
}

// Gathers values into pieces; a value longer than a piece goes to the sink as it stands.
class PieceWriter {
  public:
    explicit PieceWriter(const BytePieceSink& put) : m_put(put) {
        m_piece.reserve(kPieceBytes + 8);
    }

    bool Value(std::string_view text) {
        if (!m_ok) return false;
        AppendLength(m_piece, text.size());
        if (text.size() >= kPieceBytes) return Flush() && Put(text);
        m_piece.append(text);
        return m_piece.size() < kPieceBytes || Flush();
    }
    // Bytes already in their stored form.
    bool Stored(std::string_view bytes) {
        if (bytes.size() < kPieceBytes) {
            m_piece.append(bytes);
            return m_piece.size() < kPieceBytes || Flush();
        }
        return Flush() && Put(bytes);
    }
    bool Flush() {
        if (m_ok && !m_piece.empty()) {
            m_ok = Put(m_piece);
            m_piece.clear();
        }
        return m_ok;
    }

  private:
    bool Put(std::string_view bytes) { return m_ok = m_ok && m_put(bytes); }

    const BytePieceSink& m_put;
    std::string m_piece;
    bool m_ok = true;
};

// Calls `value` with every value of the contents in file order, and `log` with the activity
// log's lines in their stored form where they stand; stops at the first false.
template <class Each, class Log>
bool ForEachValue(const StoreContents& c, Each value, Log log) {
    if (!value(c.formatTag) || !value(c.taskCount) || !value(c.suspendAll)) return false;
    for (const TaskRow& row : c.table.rows) {
        for (const std::string& cell : row)
            if (!value(cell)) return false;
        if (!value(c.rowSeparator)) return false;
    }
    if (!value(c.logCount) || !log(c.logLines.StoredBytes())) return false;
    const RememberedValues& r = c.remembered;
    for (const std::string* v :
         {&r.accessPath, &r.excelPath, &r.wordPath, &r.powerPointPath, &r.lotus123Path,
          &r.wordProPath, &r.mailServer, &r.proxyServer, &c.wakeDelay})
        if (!value(*v)) return false;
    return true;
}

}  // namespace

void AppendStoreString(std::string& out, std::string_view text) {
    AppendLength(out, text.size());
    out.append(text);
}

std::uint64_t SerializedStoreSize(const StoreContents& c) {
    std::uint64_t size = 0;
    ForEachValue(
        c,
        [&size](std::string_view text) {
            size += LengthPrefixBytes(text.size()) + text.size();
            return true;
        },
        [&size](std::string_view stored) {
            size += stored.size();
            return true;
        });
    return size;
}

bool SerializeStoreInPieces(const StoreContents& c, const BytePieceSink& put) {
    PieceWriter writer(put);
    return ForEachValue(
               c, [&writer](std::string_view text) { return writer.Value(text); },
               [&writer](std::string_view stored) { return writer.Stored(stored); }) &&
           writer.Flush();
}

std::string SerializeStore(const StoreContents& c) {
    std::string out;
    out.reserve(static_cast<std::size_t>(SerializedStoreSize(c)));
    ForEachValue(
        c,
        [&out](std::string_view text) {
            AppendStoreString(out, text);
            return true;
        },
        [&out](std::string_view stored) {
            out.append(stored);
            return true;
        });
    return out;
}
