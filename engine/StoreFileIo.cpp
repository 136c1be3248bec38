// The store file on disk: the whole-file read and its parse, and the save through the durable
// replacement of platform/.
#include "StoreFileIo.h"

#include <new>

#include "DurableFile.h"
#include "WholeFileRead.h"

StoreLoadResult ReadStoreFile(const std::string& path, StoreContents& out, StoreContents* salvage) {
    StoreLoadResult result;
    result.file = path;
    auto refuse = [&](const std::string& reason) {
        result.outcome = StoreOutcome::Damaged;
        result.expected = "a readable file (" + reason + ")";
        result.message = path + ": cannot be read: " + reason;
        return result;
    };
    std::string bytes;
    // The activity log keeps these bytes as its own: the room beyond the file takes the lines
    // of the next weeks without moving the log.
    const platform::WholeFileRead read = platform::ReadWholeFile(
        path, bytes, [](std::size_t size) { return size + size / 32 + 4096; });
    result.exists = read.exists;
    if (!read.ok) return refuse(read.reason);
    if (!read.exists) return result;  // a new installation
    try {
        StoreLoadResult parsed = ParseStore(std::move(bytes), out, salvage);
        parsed.file = path;
        parsed.exists = true;
        if (parsed.outcome == StoreOutcome::Damaged) {
            parsed.message = path + ": damaged at byte offset " + std::to_string(parsed.offset) +
                             ": " + parsed.expected;
        }
        return parsed;
    } catch (const std::bad_alloc&) {
        return refuse("there is not enough memory to load its " + std::to_string(read.size) +
                      " bytes");
    }
}

std::string ResolveStorePath(const std::string& path) { return platform::ResolveLinks(path); }

std::string StoreSaveBlocker(const std::string& path) { return platform::ReplaceBlocker(path); }

std::string StoreDirectoryBlocker(const std::string& path) {
    return platform::DirectoryBlocker(path);
}

StoreSaveResult WriteStoreFile(const std::string& path, const BytePieceSource& produce) {
    platform::ReplaceOptions options;
    options.newFileMode = 0600;
    const platform::ReplaceResult written = platform::ReplaceFile(path, produce, options);
    return {written.ok, written.message};
}

int RemoveStaleStoreTemporaries(const std::string& storePath) {
    return platform::RemoveStaleTemporaries(storePath);
}

void IgnoreFileSizeSignal() { platform::IgnoreFileSizeSignal(); }
