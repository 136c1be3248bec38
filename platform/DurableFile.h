// Replacing a file durably: the one way the program writes a file it replaces (the store, the
// list exports, FTP gets, web downloads). The new bytes go to a temporary file beside the
// target (an anonymous one where the file system has them, else a named "<name>.tmp-XXXXXX"),
// which is synced and renamed over the target, and the directory is synced after it. A symbolic
// link is written through: the link stays, its final target gets the new bytes. A replaced file
// keeps its mode and owner. Every failure is reported as a text that names the file, and on
// every failure the old file stays as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The file a path names: symbolic links are followed to their final target, which need not
// exist yet. A loop of links is returned as it stands (opening it then reports the reason).
std::string ResolveLinks(const std::string& path);

// Why the file at `path` (links followed) cannot be replaced: it is not a regular file, it is
// read-only, or its directory takes no new files. Empty when nothing stands in the way.
std::string ReplaceBlocker(const std::string& path);
// The same for the directory alone: whether files may be made, renamed or removed in it.
std::string DirectoryBlocker(const std::string& path);

// Takes a file's bytes piece by piece, in order; false stops the writing.
using PieceSink = std::function<bool(std::string_view piece)>;
// Gives all of a file's bytes to a sink; false when the sink refused a piece (or the maker
// failed: then its own reason, if it has one, is the caller's to report).
using PieceSource = std::function<bool(const PieceSink& put)>;

struct ReplaceOptions {
    // The mode of a file that does not exist yet; kCreatedMode gives what a new file gets (0666
    // less the umask). A replaced file always keeps its own mode.
    static constexpr unsigned kCreatedMode = ~0u;
    unsigned newFileMode = kCreatedMode;
    // An existing file whose directory takes no new files is written over where it is, once
    // there is room for all of it (whole bytes only). Not atomic: a device failure while writing
    // can leave it part old, part new, and the message says so.
    bool inPlaceWhenDirectoryIsLocked = false;
    // Tests turn this off to take the named temporary even where anonymous files exist.
    bool anonymousTemporary = true;
};

struct ReplaceResult {
    bool ok = true;
    std::string message;  // when !ok: the file, the step that failed and the system's reason
};

// Bytes that arrive over time (a download) appended to a file about to be synced: the disk's
// write-back of every few MiB is started as they come, so that the final fsync has little left
// to do. The counts carry from call to call.
struct ArrivingBytes {
    std::int64_t written = 0;  // bytes written so far
    std::int64_t flushed = 0;  // bytes of them whose write-back has been started
};
// Appends bytes to fd; false with errno set when the write failed.
bool WriteArriving(int fd, std::string_view bytes, ArrivingBytes& counts);

// A replacement under way, for bytes that arrive over time (a download): Begin makes the
// temporary file, the caller writes to it (Write, or its own calls on Descriptor()), Commit
// puts it in place. Destroyed without a Commit, it leaves the target as it was and no
// temporary behind.
class DurableFile {
  public:
    explicit DurableFile(std::string path, ReplaceOptions options = {});
    ~DurableFile();
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // Checks that the target can be replaced and makes the temporary file.
    ReplaceResult Begin();
    // The temporary file's descriptor (-1 before Begin or after a failure).
    int Descriptor() const { return m_fd; }
    // Appends bytes; false with errno set when the write failed.
    bool Write(std::string_view bytes);
    // Syncs the bytes written, gives the file the old one's mode and owner and puts it in
    // place, then syncs the directory.
    ReplaceResult Commit();
    // Drops the temporary file; the target stays as it was.
    void Discard();

    // The path as given, and the file that is really written (links followed).
    const std::string& Path() const { return m_requested; }
    const std::string& Target() const { return m_target; }
    // A failure text for `step` with the system's reason for `error`, in the form of the others.
    std::string FailureText(const std::string& step, int error) const;

  private:
    ReplaceResult Fail(const std::string& step, int error);

    std::string m_requested;
    std::string m_target;
    ReplaceOptions m_options;
    int m_fd = -1;
    std::string m_named;  // the named temporary, when the file system has no anonymous files
};

// Replaces `path` with `bytes`, or with what `produce` writes.
ReplaceResult ReplaceFile(const std::string& path, std::string_view bytes,
                          const ReplaceOptions& options = {});
ReplaceResult ReplaceFile(const std::string& path, const PieceSource& produce,
                          const ReplaceOptions& options = {});

// Removes the named temporaries that replacements of `path` left behind when they were killed
// (exactly "<name>.tmp-" and six letters or digits, regular files only). Call it only while no
// replacement of that file can be under way (the store does it under its lock). Returns how
// many went.
int RemoveStaleTemporaries(const std::string& path);

// A file-size limit then makes a write fail with "File too large" instead of ending the process.
void IgnoreFileSizeSignal();

}  // namespace platform
