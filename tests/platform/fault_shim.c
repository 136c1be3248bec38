// Preloaded into a test program to make chosen system calls fail as they do on file systems
// that lack them. VANTRELL_FAIL_CALLS lists them, separated by commas:
//   link      link() and linkat() fail with EPERM (no hard links, as on vfat)
//   renameat2 renameat2() fails with EINVAL (the no-replace flag is unknown)
//   tmpfile   open() with O_TMPFILE fails with EOPNOTSUPP (no anonymous files)
//   dirsync   fsync() of a directory fails with EIO
//   slowsync  fsync() of a regular file first creates the file VANTRELL_FAIL_MARKER names, then
//             waits a minute (so that a test can kill a program in the middle of a save)
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int Failing(const char* call) {
    const char* list = getenv("VANTRELL_FAIL_CALLS");
    if (!list) return 0;
    const size_t length = strlen(call);
    for (const char* at = list; (at = strstr(at, call)) != NULL; at += length) {
        const int starts = at == list || at[-1] == ',';
        const int ends = at[length] == '\0' || at[length] == ',';
        if (starts && ends) return 1;
    }
    return 0;
}

#define NEXT(name, type) ((type)dlsym(RTLD_NEXT, name))

int link(const char* from, const char* to) {
    if (Failing("link")) {
        errno = EPERM;
        return -1;
    }
    return NEXT("link", int (*)(const char*, const char*))(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    if (Failing("link")) {
        errno = EPERM;
        return -1;
    }
    return NEXT("linkat", int (*)(int, const char*, int, const char*, int))(fromDir, from, toDir,
                                                                            to, flags);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    if (Failing("renameat2")) {
        errno = EINVAL;
        return -1;
    }
    return NEXT("renameat2", int (*)(int, const char*, int, const char*, unsigned))(
        fromDir, from, toDir, to, flags);
}

static int OpenWith(const char* name, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE && Failing("tmpfile")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return NEXT(name, int (*)(const char*, int, ...))(path, flags, mode);
}

// open() and open64() take a mode only with O_CREAT or O_TMPFILE.
#define OPEN_WRAPPER(name)                         \
    int name(const char* path, int flags, ...) {   \
        mode_t mode = 0;                           \
        if (flags & (O_CREAT | O_TMPFILE)) {       \
            va_list args;                          \
            va_start(args, flags);                 \
            mode = va_arg(args, mode_t);           \
            va_end(args);                          \
        }                                          \
        return OpenWith(#name, path, flags, mode); \
    }
OPEN_WRAPPER(open)
OPEN_WRAPPER(open64)

int fsync(int fd) {
    struct stat st;
    if (Failing("dirsync") && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    if (Failing("slowsync") && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const char* marker = getenv("VANTRELL_FAIL_MARKER");
        if (marker) close(OpenWith("open", marker, O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
        sleep(60);
    }
    return NEXT("fsync", int (*)(int))(fd);
}
