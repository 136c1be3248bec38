// Splits a command line into an argument vector by the rules of the Microsoft C runtime, so that
// a command line built as one text (a helper's argument string, a program's command line) reaches
// the started program as exactly the arguments it spells, with no shell in between:
// - blanks and tabs separate arguments, except inside a quoted part;
// - a double quote starts or ends a quoted part; "" inside a quoted part is one literal quote;
// - 2n backslashes before a quote give n backslashes, and the quote toggles quoting;
// - 2n+1 backslashes before a quote give n backslashes and a literal quote;
// - backslashes anywhere else are literal.
// Every other character, line breaks included, is ordinary text of its argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The text as one quoted argument that SplitCommandLine gives back exactly: in double quotes,
// with each quote inside as \" and the backslashes before a quote (or before the closing one)
// doubled. Text without quotes and without a trailing backslash is simply put in quotes.
std::string QuoteArgument(std::string_view text);

}  // namespace platform
