// Sealing and opening stored passwords with the per-user key, and making that key safely once.
#include "PasswordProtection.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <vector>

#include "NoReplace.h"
#include "PathRules.h"

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Creates every missing directory of `dir` with mode 0700.
bool MakeDirs(const std::string& dir) {
    if (dir.empty() || dir == "/" || dir == ".") return true;
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!MakeDirs(platform::DirectoryOf(dir))) return false;
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Short: a key file with fewer bytes than a key (damaged, or still being written by another
// process on a file system where a new key appears before its bytes do).
enum class KeyState { Read, Missing, Refused, Short };

// Reads the key at `path`. The key is used only when it is a regular file (a symbolic link is
// not followed), belongs to this user, can be read by nobody else (as ssh insists for its
// keys) and holds exactly one key; otherwise `why` says what is wrong with it.
KeyState ReadKey(const std::string& path, Key& key, std::string* why) {
    auto refuse = [&](const std::string& what) {
        if (why) *why = what;
        return KeyState::Refused;
    };
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return KeyState::Missing;
        if (errno == ELOOP) return refuse("the key file is a symbolic link, which is not followed");
        return refuse(std::string("cannot open the key file: ") + std::strerror(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return refuse(std::string("cannot examine the key file: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return refuse("the key file is not a regular file");
    if (st.st_uid != geteuid())
        return refuse("the key file belongs to another user (uid " + std::to_string(st.st_uid) +
                      "); only a key of one's own is used");
    if ((st.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return refuse(std::string("the key file can be used by other users (mode ") + mode +
                      "); it is not used until only its owner can read it (chmod 600)");
    }
    if (st.st_size != static_cast<off_t>(key.size())) {
        refuse("the key file is damaged: it holds " + std::to_string(st.st_size) +
               " bytes, a key holds " + std::to_string(key.size()));
        return st.st_size < static_cast<off_t>(key.size()) ? KeyState::Short : KeyState::Refused;
    }
    std::size_t got = 0;
    while (got < key.size()) {
        const ssize_t n = read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::string("cannot read the key file: ") + std::strerror(errno));
        if (n == 0) return refuse("the key file is damaged: it ends before the key does");
        got += static_cast<std::size_t>(n);
    }
    return KeyState::Read;
}

// ReadKey, but a short key made in the last seconds is given a moment to get its bytes: where
// no hard links exist, a key another process is making appears before its bytes do.
KeyState ReadKeyGivingTime(const std::string& path, Key& key, std::string* why) {
    KeyState state = ReadKey(path, key, why);
    for (int wait = 0; state == KeyState::Short && wait < 50; ++wait) {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0 || st.st_ctime < std::time(nullptr) - 10) break;
        usleep(20 * 1000);
        state = ReadKey(path, key, why);
    }
    return state;
}

// Makes a new directory entry in `dir` last through a crash.
bool SyncDirectory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot sync a directory at all (EINVAL); their entries are as durable
    // as they get.
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    const int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

bool LoadOrCreateKey(Key& key, std::string* error) {
    const std::string path = PasswordKeyPath();
    auto fail = [&](const std::string& what) {
        if (error) *error = path + ": " + what;
        return false;
    };
    auto failErrno = [&](const std::string& what) {
        return fail(what + ": " + std::strerror(errno));
    };
    if (!SodiumReady()) {
        if (error) *error = "the cryptography library could not be initialised";
        return false;
    }
    std::string why;
    switch (ReadKeyGivingTime(path, key, &why)) {
        case KeyState::Read:
            return true;
        case KeyState::Refused:
        case KeyState::Short:
            return fail(why);  // never replaced: it may be the only copy
        case KeyState::Missing:
            break;
    }
    const std::string dir = platform::DirectoryOf(path);
    if (!MakeDirs(dir)) return failErrno("cannot create the key directory");
    Key fresh;
    randombytes_buf(fresh.data(), fresh.size());
    // The key gets its name only if no other process made one meanwhile; then that one is used.
    const bool placed = platform::CreateNoReplace(path, 0600, [&fresh](int fd) {
        const ssize_t n = write(fd, fresh.data(), fresh.size());
        if (n >= 0 && n != static_cast<ssize_t>(fresh.size())) errno = ENOSPC;  // a short write
        return n == static_cast<ssize_t>(fresh.size());
    });
    const int placeError = errno;
    sodium_memzero(fresh.data(), fresh.size());
    errno = placeError;
    if (!placed && errno != EEXIST) return failErrno("cannot write the key file");
    if (placed && !SyncDirectory(dir))
        return failErrno("cannot make the key file last (sync of its directory)");
    if (ReadKeyGivingTime(path, key, &why) != KeyState::Read)
        return fail(why.empty() ? "the key file vanished as it was made" : why);
    return true;
}

void NonceFor(const std::string& clear, const Key& key,
              std::array<unsigned char, crypto_secretbox_NONCEBYTES>& nonce) {
    static const unsigned char kContext[] = "vantrell password nonce";
    unsigned char nonceKey[crypto_generichash_KEYBYTES];
    crypto_generichash(nonceKey, sizeof nonceKey, kContext, sizeof kContext - 1, key.data(),
                       key.size());
    crypto_generichash(nonce.data(), nonce.size(),
                       reinterpret_cast<const unsigned char*>(clear.data()), clear.size(), nonceKey,
                       sizeof nonceKey);
    sodium_memzero(nonceKey, sizeof nonceKey);
}

}  // namespace

std::string PasswordKeyPath() {
    if (const char* explicitPath = std::getenv("VANTRELL_KEY_FILE"); explicitPath && *explicitPath)
        return explicitPath;
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        base = ".";
    }
    return base + "/vantrell/store.key";
}

bool IsProtectedPassword(const std::string& stored) {
    return stored.rfind(kProtectedPasswordPrefix, 0) == 0;
}

std::optional<std::string> ProtectPassword(const std::string& clear, std::string* error) {
    Key key;
    if (!LoadOrCreateKey(key, error)) return std::nullopt;
    std::array<unsigned char, crypto_secretbox_NONCEBYTES> nonce;
    NonceFor(clear, key, nonce);
    std::vector<unsigned char> box(nonce.size() + crypto_secretbox_MACBYTES + clear.size());
    std::copy(nonce.begin(), nonce.end(), box.begin());
    crypto_secretbox_easy(box.data() + nonce.size(),
                          reinterpret_cast<const unsigned char*>(clear.data()), clear.size(),
                          nonce.data(), key.data());
    sodium_memzero(key.data(), key.size());
    std::string encoded(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL),
                        '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), box.data(), box.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    encoded.resize(std::strlen(encoded.c_str()));
    return kProtectedPasswordPrefix + encoded;
}

std::optional<std::string> RevealPassword(const std::string& stored, std::string* error) {
    if (!IsProtectedPassword(stored)) return stored;
    const std::string encoded = stored.substr(std::strlen(kProtectedPasswordPrefix));
    std::vector<unsigned char> box(encoded.size());
    std::size_t boxLength = 0;
    if (!SodiumReady() ||
        sodium_base642bin(box.data(), box.size(), encoded.data(), encoded.size(), nullptr,
                          &boxLength, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        boxLength < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        if (error) *error = "the protected password is damaged";
        return std::nullopt;
    }
    Key key;
    std::string why;
    if (ReadKey(PasswordKeyPath(), key, &why) != KeyState::Read) {
        if (error)
            *error = PasswordKeyPath() + ": " + (why.empty() ? "the key file is missing" : why);
        return std::nullopt;
    }
    std::string clear(boxLength - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    int opened = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(clear.data()), box.data() + crypto_secretbox_NONCEBYTES,
        boxLength - crypto_secretbox_NONCEBYTES, box.data(), key.data());
    sodium_memzero(key.data(), key.size());
    if (opened != 0) {
        if (error) *error = PasswordKeyPath() + ": the key does not open this password";
        return std::nullopt;
    }
    return clear;
}

namespace {

std::mutex g_unopenedMutex;
std::set<std::string> g_unopened;

}  // namespace

void RememberUnopenedPassword(const std::string& stored) {
    std::lock_guard lock(g_unopenedMutex);
    g_unopened.insert(stored);
}

bool IsUnopenedPassword(const std::string& stored) {
    std::lock_guard lock(g_unopenedMutex);
    return g_unopened.count(stored) != 0;
}
