// Rules for the paths that tasks are given. Every kind's run passes its path fields through
// ExpandHomePath before it uses them, so "~/backup/photo.txt" means the same in every kind.
#pragma once

#include <string>

namespace platform {

// The user's home directory: $HOME when it is set and not empty, else the home directory of the
// user's account; empty when neither is known.
std::string HomeDirectory();

// A path that is "~" or begins with "~/" gets the home directory in place of the "~"; every
// other path ("~user/...", "a/~/b", a NoData placeholder) is returned as it is. When no home
// directory is known the path is left unchanged.
std::string ExpandHomePath(const std::string& path);

// The directory part of a path: the path cut before its last slash; "/" for a file in the root,
// and "." (the current directory) for a name without a slash.
std::string DirectoryOf(const std::string& path);

}  // namespace platform
