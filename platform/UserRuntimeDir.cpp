// Finding or making the directory for this user's local sockets (see UserRuntimeDir.h).
#include "UserRuntimeDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "PathRules.h"

namespace platform {

namespace {

bool IsOwnDirectory(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

std::string Reason(const std::string& path) { return path + ": " + std::strerror(errno); }

// Makes path and every missing level above it, each with mode 0700.
bool MakeLevels(const std::string& path, std::string& why) {
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string level = path.substr(0, end);
        if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
            why = Reason(level);
            return false;
        }
        if (end == std::string::npos) return true;
    }
}

// A level of our own, made when missing (mode 0700): a directory of this user, not a link.
// Whatever `mask` names in its mode (write access for others, or all access for others) is
// taken away.
bool OwnLevel(const std::string& path, mode_t mask, std::string& why) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        why = Reason(path);
        return false;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        why = Reason(path);
        return false;
    }
    if (!IsOwnDirectory(info)) {
        why = path + ": not a directory of this user";
        return false;
    }
    if ((info.st_mode & mask) != 0 && chmod(path.c_str(), info.st_mode & 07777 & ~mask) != 0) {
        why = Reason(path);
        return false;
    }
    return true;
}

}  // namespace

std::string UserRuntimeDirectory(std::string* why) {
    std::string reason;
    // The session's directory counts only when it is the user's own and private, as the base
    // directory rules require of it.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        struct stat info {};
        if (stat(runtime, &info) == 0 && IsOwnDirectory(info) && (info.st_mode & 077) == 0)
            return runtime;
    }
    // Only an absolute XDG_CACHE_HOME counts, as the base directory rules say.
    auto withoutEndSlashes = [](std::string path) {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        return path == "/" ? std::string() : path;
    };
    std::string base;
    bool found = true;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        base = withoutEndSlashes(cache);
    else if (const std::string home = HomeDirectory(); !home.empty() && home[0] == '/')
        base = withoutEndSlashes(home) + "/.cache";
    else
        found = false;
    if (!found) {
        reason = "no home directory for a private runtime directory";
    } else {
        const std::string program = base + "/vantrell";
        std::string run = program + "/run";
        // Each of our levels is checked before anything is made inside it.
        if ((base.empty() || MakeLevels(base, reason)) && OwnLevel(program, 022, reason) &&
            OwnLevel(run, 077, reason))
            return run;
    }
    if (why) *why = reason;
    return {};
}

}  // namespace platform
