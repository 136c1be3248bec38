// The store file on disk: reading it whole and parsing it, and saving it through the program's
// durable replacement (platform/DurableFile.h), with the checks a save makes first and the
// clean-up of what killed saves left behind.
#pragma once

#include <string>

#include "StoreFile.h"

struct StoreSaveResult {
    bool ok = true;
    std::string message;  // file and the system's reason when !ok
};

// Reads and parses a file. A missing or empty file is a new installation; a path that is not a
// regular file (directory, FIFO, device) is refused without blocking or reading from it.
StoreLoadResult ReadStoreFile(const std::string& path, StoreContents& out,
                              StoreContents* salvage = nullptr);
// The file a store path names: symbolic links are followed to their final target, which need not
// exist yet. A save writes through the link there, and the lock of the store sits beside it.
std::string ResolveStorePath(const std::string& path);
// Why a save to `path` cannot happen (not a regular file, a read-only file or directory), or
// empty when nothing stands in its way.
std::string StoreSaveBlocker(const std::string& path);
// The same for the directory alone: whether files may be made, renamed or removed beside it.
std::string StoreDirectoryBlocker(const std::string& path);
// Writes the store's bytes as `produce` makes them, durably and through a symlink to its target.
// The file keeps its mode and owner; a new store is 0600, as it holds the protected passwords.
// On every failure the old file stays as it was.
StoreSaveResult WriteStoreFile(const std::string& path, const BytePieceSource& produce);
// Removes the named temporaries that saves of this store left behind when they were killed;
// only call it while holding the store's lock. Returns how many went.
int RemoveStaleStoreTemporaries(const std::string& storePath);
// A file-size limit then makes a write fail with "File too large" instead of ending the process.
void IgnoreFileSizeSignal();
