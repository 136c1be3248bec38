// The task table's rows: the empty row, renumbering, and the stable sort by next run.
#include "TaskTable.h"

#include <cctype>
#include <climits>

TaskRow NoDataRow() {
    TaskRow row;
    // Covers the number cell and the columns without a name too.
    row.fill(kNoData);
    return row;
}

int DecimalValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // Only one sign is taken, so "+-5" stops at the second and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT_MAX so that "-2147483648" still comes out exact; applied after
        // each digit, it also keeps the next multiplication by ten within long long.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int BoundedTaskCount(const std::string& text) {
    int count = DecimalValue(text);
    if (count < 0) return 0;
    // "150" gives 99, the last row's index.
    if (count > kMaxTasks) return kMaxTasks;
    return count;
}
