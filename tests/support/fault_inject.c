// Fault injection for tests, loaded with LD_PRELOAD into a program under test. FAULT_INJECT
// lists the faults, separated by commas:
//   no-tmpfile  open() of an anonymous file (O_TMPFILE) fails as on a file system without them
//   no-link     link() and linkat() fail as on a file system without hard links
//   dir-fsync   fsync() of a directory fails with an I/O error
//   slow-fsync  fsync() of a regular file first creates the file FAULT_MARKER, then sleeps
//               for a minute (so that a test can kill the program in the middle of a save)
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int Fault(const char* name) {
    const char* list = getenv("FAULT_INJECT");
    if (!list) return 0;
    const size_t length = strlen(name);
    for (const char* at = strstr(list, name); at; at = strstr(at + 1, name)) {
        if ((at == list || at[-1] == ',') && (at[length] == '\0' || at[length] == ',')) return 1;
    }
    return 0;
}

static int OpenWith(const char* symbol, int dirfd, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE && Fault("no-tmpfile")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if (dirfd == -1) {
        int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, symbol);
        return real(path, flags, mode);
    }
    int (*real)(int, const char*, int, ...) = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, symbol);
    return real(dirfd, path, flags, mode);
}

#define MODE_ARG(flags)                                              \
    mode_t mode = 0;                                                 \
    if ((flags) & (O_CREAT | O_TMPFILE)) {                           \
        va_list args;                                                \
        va_start(args, flags);                                       \
        mode = (mode_t)va_arg(args, int);                            \
        va_end(args);                                                \
    }

int open(const char* path, int flags, ...) {
    MODE_ARG(flags);
    return OpenWith("open", -1, path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    MODE_ARG(flags);
    return OpenWith("open64", -1, path, flags, mode);
}
int openat(int dirfd, const char* path, int flags, ...) {
    MODE_ARG(flags);
    return OpenWith("openat", dirfd == -1 ? AT_FDCWD : dirfd, path, flags, mode);
}
int openat64(int dirfd, const char* path, int flags, ...) {
    MODE_ARG(flags);
    return OpenWith("openat64", dirfd == -1 ? AT_FDCWD : dirfd, path, flags, mode);
}

int link(const char* from, const char* to) {
    if (Fault("no-link")) {
        errno = EPERM;
        return -1;
    }
    int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "link");
    return real(from, to);
}

int linkat(int fromdir, const char* from, int todir, const char* to, int flags) {
    if (Fault("no-link")) {
        errno = EPERM;
        return -1;
    }
    int (*real)(int, const char*, int, const char*, int) =
        (int (*)(int, const char*, int, const char*, int))dlsym(RTLD_NEXT, "linkat");
    return real(fromdir, from, todir, to, flags);
}

int fsync(int fd) {
    struct stat info;
    if (fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode) && Fault("dir-fsync")) {
            errno = EIO;
            return -1;
        }
        if (S_ISREG(info.st_mode) && Fault("slow-fsync")) {
            const char* marker = getenv("FAULT_MARKER");
            if (marker) close(((int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open"))(marker, O_CREAT | O_WRONLY, 0600));
            sleep(60);
        }
    }
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    return real(fd);
}
