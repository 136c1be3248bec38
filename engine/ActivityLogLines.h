// The activity log, held compactly: all lines in one buffer, each behind its length in the form
// the store file gives it (one byte below 255), with the buffer position of every 64th line for
// reaching a line by its number. A line costs its bytes and one more, so a damaged store of a
// hundred million empty lines costs about what its file does, not forty times as much; a load
// can take the file's own bytes as the buffer, and a save writes the buffer as it stands.
// Lines are only ever added at the end or removed all together; reading one gives a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class ActivityLogLines {
  public:
    // Walks the lines in order; each step reads one length, so a walk over all lines costs
    // what the lines do.
    class const_iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string;

        const_iterator() = default;
        std::string operator*() const { return std::string(View()); }
        std::string_view View() const;
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }
        std::size_t Index() const { return m_index; }

      private:
        friend class ActivityLogLines;
        const_iterator(const ActivityLogLines* log, std::size_t index, std::size_t pos)
            : m_log(log), m_index(index), m_pos(pos) {}
        const ActivityLogLines* m_log = nullptr;
        std::size_t m_index = 0;
        std::size_t m_pos = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string;
    using size_type = std::size_t;

    ActivityLogLines() = default;
    ActivityLogLines(std::initializer_list<std::string_view> lines);
    explicit ActivityLogLines(const std::vector<std::string>& lines);
    ActivityLogLines& operator=(const std::vector<std::string>& lines);
    ActivityLogLines& operator=(std::initializer_list<std::string_view> lines);

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    // Line i (0 = oldest); valid until the log next changes.
    std::string_view View(std::size_t i) const;
    // Copies; const so that an assignment to one cannot pass for a change of the log.
    const std::string operator[](std::size_t i) const { return std::string(View(i)); }
    const std::string front() const { return std::string(View(0)); }
    const std::string back() const { return std::string(View(m_count - 1)); }

    void push_back(std::string_view line);
    // Moves every line of `other` to the end of this log; `other` is left empty.
    void Append(ActivityLogLines&& other);
    // Removes every line and gives the memory back.
    void clear();
    // Keeps the first `count` lines, or adds copies of `fill` up to `count`.
    void resize(std::size_t count, std::string_view fill = {});
    // Room for this many bytes of lines (a load knows about how many are coming).
    void ReserveBytes(std::size_t bytes) { m_bytes.reserve(bytes); }
    void swap(ActivityLogLines& other) noexcept;

    // Lines are marked every this many.
    static constexpr std::size_t kMarkEvery = 64;
    // Takes `buffer` as the log: bytes [begin, end) are `count` lines in their stored form
    // with the shortest length form each (the store's reader has checked that), `marks` the
    // positions in `buffer` of lines 0, kMarkEvery, ..., `lastPos` that of the last line.
    void AdoptStored(std::string&& buffer, std::size_t begin, std::size_t end, std::size_t count,
                     std::vector<std::uint64_t>&& marks, std::size_t lastPos);
    // The lines in their stored form (a length and the bytes each), in order.
    std::string_view StoredBytes() const;

    // The bytes the log holds in memory (buffer and marks, as allocated).
    std::size_t MemoryBytes() const;

    const_iterator begin() const { return const_iterator(this, 0, m_start); }
    const_iterator end() const { return const_iterator(this, m_count, m_bytes.size()); }
    // The line at `i`, found from the nearest mark.
    const_iterator At(std::size_t i) const;

    // Every line copied into a vector, for code that wants one (a test, an export of all).
    operator std::vector<std::string>() const;

    bool operator==(const ActivityLogLines& other) const;
    friend bool operator==(const ActivityLogLines& log, const std::vector<std::string>& lines);

  private:
    // The length stored at `pos`, and the position of the line's first byte.
    std::size_t LengthAt(std::size_t pos, std::size_t& textPos) const;
    std::size_t PositionOf(std::size_t i) const;

    std::string m_bytes;
    std::size_t m_start = 0;             // where the first line begins in m_bytes
    std::vector<std::uint64_t> m_marks;  // position of line k * kMarkEvery
    std::size_t m_count = 0;
    std::size_t m_lastPos = 0;  // position of the newest line
};

// For test failure messages.
std::ostream& operator<<(std::ostream& out, const ActivityLogLines& log);
