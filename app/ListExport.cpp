// Writing the list exports: the checks of the path the user typed, then the durable replacement.
#include "ListExport.h"

#include <cerrno>
#include <cstring>

#include "DurableFile.h"
#include "PathFacts.h"
#include "PathRules.h"

namespace {

ExportWriteResult Failed(const std::string& path, int error) {
    return {false, path + ": " + std::strerror(error)};
}

}  // namespace

std::string ExportLine(const std::string& line) {
    std::string out;
    out.reserve(line.size() + 2);
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\n' && (i == 0 || line[i - 1] != '\r')) out += '\r';
        out += line[i];
    }
    out += "\r\n";
    return out;
}

ExportWriteResult WriteExportFile(const std::string& path, const std::string& bytes) {
    if (path.empty()) return Failed(path, ENOENT);
    // "~/..." is in the home directory, as in the tasks' paths. A link is written through: the
    // file it names is replaced, the link stays.
    std::string target = platform::ExpandHomePath(path);
    const std::string resolved = platform::RealPath(target);
    if (!resolved.empty()) target = resolved;

    const platform::PathKind existing = platform::KindOf(target);
    if (existing != platform::PathKind::Missing) {
        if (existing == platform::PathKind::Directory) return Failed(path, EISDIR);
        // Replacing a device or a pipe by a plain file would be worse than not writing.
        if (existing != platform::PathKind::RegularFile)
            return {false, path + ": not a regular file"};
        // A file nobody may write is read-only, also for a user whom the system would let
        // write it anyway.
        if (!platform::MayAccess(target, platform::Access::Write)) return Failed(path, errno);
        if (!platform::HasWriteBit(target)) return Failed(path, EACCES);
    }
    // A directory that takes no new file cannot take the temporary file either; the file the
    // user may write is then written where it is.
    platform::ReplaceOptions options;
    options.newFileMode = 0600;
    options.inPlaceWhenDirectoryIsLocked = true;
    const platform::ReplaceResult written = platform::ReplaceFile(target, bytes, options);
    if (!written.ok) return {false, written.message};
    return {};
}
