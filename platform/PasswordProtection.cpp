#include "PasswordProtection.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string ParentDir(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Creates every missing directory of `dir` with mode 0700.
bool MakeDirs(const std::string& dir) {
    if (dir.empty() || dir == "/" || dir == ".") return true;
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!MakeDirs(ParentDir(dir))) return false;
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool ReadKey(const std::string& path, Key& key) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = read(fd, key.data(), key.size());
    close(fd);
    return n == static_cast<ssize_t>(key.size());
}

bool LoadOrCreateKey(Key& key, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = PasswordKeyPath() + ": " + what + ": " + std::strerror(errno);
        return false;
    };
    if (!SodiumReady()) {
        if (error) *error = "the cryptography library could not be initialised";
        return false;
    }
    const std::string path = PasswordKeyPath();
    if (ReadKey(path, key)) return true;
    if (!MakeDirs(ParentDir(path))) return fail("cannot create the key directory");
    Key fresh;
    randombytes_buf(fresh.data(), fresh.size());
    std::string temp = path + ".tmp-XXXXXX";
    int fd = mkstemp(temp.data());  // mode 0600
    if (fd < 0) return fail("cannot create the key file");
    bool written = write(fd, fresh.data(), fresh.size()) == static_cast<ssize_t>(fresh.size()) &&
                   fsync(fd) == 0;
    close(fd);
    // link() refuses to replace a key that another process created meanwhile; then use that one.
    if (!written || (link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST)) {
        unlink(temp.c_str());
        return fail("cannot write the key file");
    }
    unlink(temp.c_str());
    sodium_memzero(fresh.data(), fresh.size());
    if (!ReadKey(path, key)) return fail("cannot read the key file");
    return true;
}

void NonceFor(const std::string& clear, const Key& key,
              std::array<unsigned char, crypto_secretbox_NONCEBYTES>& nonce) {
    static const unsigned char kContext[] = "vantrell password nonce";
    unsigned char nonceKey[crypto_generichash_KEYBYTES];
    crypto_generichash(nonceKey, sizeof nonceKey, kContext, sizeof kContext - 1, key.data(),
                       key.size());
    crypto_generichash(nonce.data(), nonce.size(),
                       reinterpret_cast<const unsigned char*>(clear.data()), clear.size(),
                       nonceKey, sizeof nonceKey);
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
    std::string encoded(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), box.data(), box.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    encoded.resize(std::strlen(encoded.c_str()));
    return kProtectedPasswordPrefix + encoded;
}

std::optional<std::string> RevealPassword(const std::string& stored) {
    if (!IsProtectedPassword(stored)) return stored;
    const std::string encoded = stored.substr(std::strlen(kProtectedPasswordPrefix));
    std::vector<unsigned char> box(encoded.size());
    std::size_t boxLength = 0;
    if (!SodiumReady() ||
        sodium_base642bin(box.data(), box.size(), encoded.data(), encoded.size(), nullptr,
                          &boxLength, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        boxLength < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    Key key;
    if (!ReadKey(PasswordKeyPath(), key)) return std::nullopt;
    std::string clear(boxLength - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    int opened = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(clear.data()), box.data() + crypto_secretbox_NONCEBYTES,
        boxLength - crypto_secretbox_NONCEBYTES, box.data(), key.data());
    sodium_memzero(key.data(), key.size());
    if (opened != 0) return std::nullopt;
    return clear;
}
