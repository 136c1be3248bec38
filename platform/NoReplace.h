// Giving a complete file its final name without ever replacing a file of that name, on every
// file system: through link() where hard links exist, else renameat2 with RENAME_NOREPLACE,
// else an exclusive create of the name and a copy of the bytes.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Makes the contents of the finished file `complete` appear under `target` unless `target`
// exists (then false with EEXIST). `complete` may be gone afterwards; the caller removes it if
// it is not. False with errno set on failure; `target` is then left as it was.
bool PlaceNoReplace(const std::string& complete, const std::string& target);

// Creates `target` with the bytes `write` puts into the descriptor it is given, never replacing
// a file of that name (then false with EEXIST), and only once they are complete and synced.
// The bytes go into an anonymous file where the file system has them, so an interrupted
// creation leaves nothing behind; else into a named one beside the target, removed afterwards.
bool CreateNoReplace(const std::string& target, unsigned mode,
                     const std::function<bool(int)>& write);

// Copies every byte from one descriptor to the other, from where each stands.
bool CopyDescriptor(int from, int to);

}  // namespace platform
