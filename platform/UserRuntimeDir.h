// The directory where this user's programs meet over local sockets: XDG_RUNTIME_DIR when the
// session provides one of the user's own, else a private directory under the user's cache
// directory, ${XDG_CACHE_HOME:-~/.cache}/vantrell/run. Never a shared place such as /tmp, where
// another user could take a name first.
#pragma once

#include <string>

namespace platform {

// The directory (no trailing slash), made when missing. The fallback is made with mode 0700;
// its levels must be directories of this user that no one else can write to (a wider mode on
// its last level is narrowed to 0700), and a symbolic link there is refused. "" with the reason
// in why when no such directory can be had.
std::string UserRuntimeDirectory(std::string* why = nullptr);

}  // namespace platform
