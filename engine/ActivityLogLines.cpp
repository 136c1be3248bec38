// The compact activity log. A line's length stands before its bytes as the store file writes it:
// one byte below 255; else 0xFF and 16 bits (little-endian) below 0xFFFE; else 0xFF 0xFFFF and
// 32 bits.
#include "ActivityLogLines.h"

#include <algorithm>

// Reads the length at the current position again on each call. The iterator must stand on an
// existing line, since at end() there is no length to read.
std::string_view ActivityLogLines::const_iterator::View() const {
    std::size_t text = 0;
    const std::size_t length = m_log->LengthAt(m_pos, text);
    return std::string_view(m_log->m_bytes.data() + text, length);
}

// Steps over the length and the text, so after the last line the position equals the buffer size,
// as in end(). The iterator holds an offset, not a pointer, so it stays usable when push_back
// reallocates the buffer; a view taken from it does not.
ActivityLogLines::const_iterator& ActivityLogLines::const_iterator::operator++() {
    std::size_t text = 0;
    const std::size_t length = m_log->LengthAt(m_pos, text);
    m_pos = text + length;
    ++m_index;
    return *this;
}

ActivityLogLines::ActivityLogLines(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) push_back(line);
}

ActivityLogLines::ActivityLogLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) push_back(line);
}

// The new log is built completely before the swap, so an exception while copying leaves the old
// lines in place.
ActivityLogLines& ActivityLogLines::operator=(const std::vector<std::string>& lines) {
    ActivityLogLines copy(lines);
    swap(copy);
    return *this;
}

// The given views may point into this log's own buffer: it stays alive until the copy is made.
ActivityLogLines& ActivityLogLines::operator=(std::initializer_list<std::string_view> lines) {
    ActivityLogLines copy(lines);
    swap(copy);
    return *this;
}

std::size_t ActivityLogLines::LengthAt(std::size_t pos, std::size_t& textPos) const {
    // Through unsigned char, because a stored 0xFF would turn negative where char is signed and
    // fail the comparisons below.
    const auto byte = [this](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(m_bytes[at]));
    };
    const std::size_t first = byte(pos);
    if (first < 0xFF) {
        textPos = pos + 1;
        return first;
    }
    // A length of 300 is stored as FF 2C 01: 0x2C | 0x01 << 8 gives 300, and the text starts 3
    // bytes after pos.
    const std::size_t word = byte(pos + 1) | byte(pos + 2) << 8;
    if (word < 0xFFFF) {
        textPos = pos + 3;
        return word;
    }
    textPos = pos + 7;
    return byte(pos + 3) | byte(pos + 4) << 8 | byte(pos + 5) << 16 | byte(pos + 6) << 24;
}

std::size_t ActivityLogLines::PositionOf(std::size_t i) const {
    if (i + 1 == m_count) return m_lastPos;
    std::size_t pos = static_cast<std::size_t>(m_marks[i / kMarkEvery]);
    for (std::size_t k = i % kMarkEvery; k > 0; --k) {
        std::size_t text = 0;
        const std::size_t length = LengthAt(pos, text);
        pos = text + length;  // the next line starts right after this one's bytes
    }
    return pos;
}

std::string_view ActivityLogLines::View(std::size_t i) const {
    std::size_t text = 0;
    const std::size_t length = LengthAt(PositionOf(i), text);
    return std::string_view(m_bytes.data() + text, length);
}

ActivityLogLines::const_iterator ActivityLogLines::At(std::size_t i) const {
    if (i >= m_count) return end();
    return const_iterator(this, i, PositionOf(i));
}

void ActivityLogLines::push_back(std::string_view line) {
    // The longest text a stored length can give; no log line comes near it.
    line = line.substr(0, std::min<std::size_t>(line.size(), 0xFFFFFFFFu));
    // Mark and last position are taken before any byte is added, so both point at the line's
    // length, not at its text.
    if (m_count % kMarkEvery == 0) m_marks.push_back(m_bytes.size());
    m_lastPos = m_bytes.size();
    const std::size_t length = line.size();
    auto little = [this](std::size_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            m_bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    if (length < 0xFF) {
        little(length, 1);
    } else if (length < 0xFFFE) {
        m_bytes.push_back(static_cast<char>(0xFF));
        little(length, 2);
    } else {
        m_bytes.append("\xFF\xFF\xFF", 3);
        little(length, 4);
    }
    m_bytes.append(line);
    ++m_count;
}

// Lines are added one by one rather than as a block because the marks must fall on every 64th line
// of the joined log. An empty log just takes over the other's buffer.
void ActivityLogLines::Append(ActivityLogLines&& other) {
    if (empty()) {
        swap(other);
        return;
    }
    m_bytes.reserve(m_bytes.size() + other.StoredBytes().size());
    for (auto it = other.begin(); it != other.end(); ++it) push_back(it.View());
    other.clear();
}

void ActivityLogLines::AdoptStored(std::string&& buffer, std::size_t begin, std::size_t end,
                                   std::size_t count, std::vector<std::uint64_t>&& marks,
                                   std::size_t lastPos) {
    m_bytes = std::move(buffer);
    m_bytes.resize(end);  // what follows the lines goes; the capacity stays for new lines
    // Bytes before the first line stay in the buffer, so the marks and lastPos, which count from
    // its start, need no shifting.
    m_start = begin;
    m_marks = std::move(marks);
    m_count = count;
    m_lastPos = lastPos;
    // With no lines, the adopted buffer is released and m_start returns to 0.
    if (count == 0) clear();
}

std::string_view ActivityLogLines::StoredBytes() const {
    return std::string_view(m_bytes).substr(m_start);
}

// Swapping with a fresh log frees the memory when the local goes out of scope; clearing the
// members would keep their capacity.
void ActivityLogLines::clear() {
    ActivityLogLines empty;
    swap(empty);
}

void ActivityLogLines::resize(std::size_t count, std::string_view fill) {
    if (count >= m_count) {
        while (m_count < count) push_back(fill);
        return;
    }
    if (count == 0) {
        clear();
        return;
    }
    // Both positions are looked up before anything is cut, as PositionOf relies on the old count,
    // marks and bytes. The new end is where the first dropped line starts.
    const std::size_t end = PositionOf(count);
    m_lastPos = PositionOf(count - 1);
    m_bytes.resize(end);
    // Rounded up: 130 lines keep 3 marks (0, 64, 128), while 128 lines keep 2, and the next
    // push_back adds the third.
    m_marks.resize((count + kMarkEvery - 1) / kMarkEvery);
    m_count = count;
}

// The offsets must travel with their buffer, as they mean nothing in another one.
void ActivityLogLines::swap(ActivityLogLines& other) noexcept {
    m_bytes.swap(other.m_bytes);
    std::swap(m_start, other.m_start);
    m_marks.swap(other.m_marks);
    std::swap(m_count, other.m_count);
    std::swap(m_lastPos, other.m_lastPos);
}

std::size_t ActivityLogLines::MemoryBytes() const {
    return m_bytes.capacity() + m_marks.capacity() * sizeof(std::uint64_t);
}

ActivityLogLines::operator std::vector<std::string>() const {
    std::vector<std::string> lines;
    lines.reserve(m_count);
    for (auto it = begin(); it != end(); ++it) lines.emplace_back(it.View());
    return lines;
}

bool ActivityLogLines::operator==(const ActivityLogLines& other) const {
    // Every length has one form, so equal lines are equal bytes.
    return m_count == other.m_count && StoredBytes() == other.StoredBytes();
}

bool operator==(const ActivityLogLines& log, const std::vector<std::string>& lines) {
    // Equal sizes also keep lines[i] in range in the loop.
    if (log.size() != lines.size()) return false;
    std::size_t i = 0;
    for (auto it = log.begin(); it != log.end(); ++it, ++i)
        if (it.View() != lines[i]) return false;
    return true;
}

std::ostream& operator<<(std::ostream& out, const ActivityLogLines& log) {
    out << "{";
    for (auto it = log.begin(); it != log.end(); ++it)
        out << (it.Index() ? ", \"" : "\"") << it.View() << "\"";
    return out << "}";
}
