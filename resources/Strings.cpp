// The string table's entries, found by their ids.
#include "Strings.h"

#include "ResourceIds.h"

namespace {
struct StringEntry {
    int id;
    const char* text;
};
const StringEntry kStrings[] = {
    {IDS_ABOUTBOX, "&About Vantrell..."},
};
}  // namespace

std::string LoadResourceString(int id) {
    for (const StringEntry& s : kStrings)
        if (s.id == id) return s.text;
    return {};
}
