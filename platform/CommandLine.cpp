// Splitting a command line into arguments by the Microsoft C runtime's quoting and backslash rules.
#include "CommandLine.h"

namespace platform {

// Each pass of the outer loop builds one argument. An empty quoted part still counts, so a "" b
// gives three arguments, while blank input gives none. A quote left open runs to the end of the
// text.
std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> args;
    std::size_t i = 0;
    const std::size_t n = commandLine.size();
    while (true) {
        while (i < n && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
        if (i >= n) break;
        std::string arg;
        bool quoted = false;
        while (i < n) {
            const char c = commandLine[i];
            if (!quoted && (c == ' ' || c == '\t')) break;
            if (c == '\\') {
                std::size_t slashes = 0;
                while (i < n && commandLine[i] == '\\') ++slashes, ++i;
                if (i < n && commandLine[i] == '"') {
                    // Three backslashes and a quote give one backslash and a literal quote; two
                    // give one backslash, and the quote then toggles quoting.
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                    // An even run leaves the quote to the quote rule below.
                } else {
                    arg.append(slashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                // Tested before the toggle, so that "a""b" gives a"b and quoting stays on.
                if (quoted && i + 1 < n && commandLine[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += c;
            ++i;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

std::string QuoteArgument(std::string_view text) {
    std::string quoted = "\"";
    std::size_t slashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++slashes;
        } else {
            // The run of k backslashes is already copied, so k+1 more make 2k+1, which splits back
            // into k and a literal quote.
            if (c == '"') quoted.append(slashes + 1, '\\');
            slashes = 0;
        }
        quoted += c;
    }
    // Doubled so that the closing quote is not read as a literal one.
    quoted.append(slashes, '\\');
    quoted += '"';
    return quoted;
}

}  // namespace platform
