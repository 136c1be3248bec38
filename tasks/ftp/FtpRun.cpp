#include "FtpRun.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

#include "DurableFile.h"
#include "PasswordProtection.h"
#include "PathRules.h"
#include "RunLimits.h"
#include "TaskTable.h"

namespace {

// Results are log texts: one line, and no longer than the platform's message texts were.
constexpr std::size_t kMaxResultBytes = 255;
constexpr long kBufferBytes = 256 * 1024;
constexpr const char* kPasswordMask = "********";

enum Operation { kGet = 0, kPut, kDelete, kRename, kMakeDir, kRemoveDir };

// The decimal value of the leading digits; text that does not begin with a digit gives 0.
long LeadingNumber(const std::string& text) {
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > 1000000) break;  // far past any port; stops the overflow
    }
    return value;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

std::string SystemReason(int error, const std::string& path) {
    return std::string(std::strerror(error)) + ": " +
           (path.empty() ? "(no local file given)" : path);
}

// One line, at most kMaxResultBytes, cut on a character boundary, and no password in it.
std::string ResultText(std::string text, const std::string& password) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    if (!password.empty()) {
        for (std::size_t at = text.find(password); at != std::string::npos;
             at = text.find(password, at + std::strlen(kPasswordMask)))
            text.replace(at, password.size(), kPasswordMask);
    }
    if (text.size() > kMaxResultBytes) {
        std::size_t cut = kMaxResultBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }
    return text;
}

struct CurlFree {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlFree>;
using CurlList = std::unique_ptr<curl_slist, CurlFree>;

struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() { Close(); }
    int Close() {
        const int result = fd >= 0 ? ::close(fd) : 0;
        fd = -1;
        return result;
    }
};

// What the callbacks share with the run.
struct Exchange {
    CURL* curl = nullptr;
    std::string lastReply;  // the server's last reply line, without its line end
    int fd = -1;            // the local file being written or read
    int fileError = 0;      // errno of a failed local read or write
    off_t written = 0;      // bytes written to fd so far
    off_t flushed = 0;      // bytes of them whose write-back to the disk has been started
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    std::string pastDeadline;  // the result when the deadline passes
    std::string abortReason;   // why a callback ended the run, when one did
};

// A get ends with an fsync before the rename. Starting the write-back of every few MiB as they
// arrive lets the disk work while the transfer goes on, so that fsync has little left to do.
constexpr off_t kWriteBackBytes = 8 << 20;

size_t OnReplyLine(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty()) exchange->lastReply = std::move(line);
    return size * count;
}

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const size_t total = size * count;
    size_t done = 0;
    while (done < total) {
        const ssize_t written = ::write(exchange->fd, data + done, total - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            exchange->fileError = errno;
            return 0;  // ends the transfer with a write error
        }
        done += static_cast<size_t>(written);
    }
    exchange->written += static_cast<off_t>(total);
    if (exchange->written - exchange->flushed >= kWriteBackBytes) {
        ::sync_file_range(exchange->fd, exchange->flushed, exchange->written - exchange->flushed,
                          SYNC_FILE_RANGE_WRITE);
        exchange->flushed = exchange->written;
    }
    return total;
}

size_t OnUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    for (;;) {
        const ssize_t got = ::read(exchange->fd, buffer, size * count);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) {
            exchange->fileError = errno;
            return CURL_READFUNC_ABORT;
        }
    }
}

// Called by libcurl about once a second, also while nothing arrives: the run ends when the
// program is shutting down or the run's overall limit has passed.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* exchange = static_cast<Exchange*>(user);
    if (platform::RunCancelRequested()) {
        exchange->abortReason = platform::kCancelledAtShutdown;
        return 1;
    }
    if (std::chrono::steady_clock::now() >= exchange->deadline) {
        exchange->abortReason = exchange->pastDeadline;
        return 1;
    }
    return 0;
}

// The address of a socket's peer, IPv4-mapped IPv6 addresses as IPv4; empty when unknown.
std::string PeerAddress(curl_socket_t socket) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr))
            ::inet_ntop(AF_INET, &v6->sin6_addr.s6_addr[12], text, sizeof text);
        else
            ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    }
    return text;
}

// The same address in one spelling, so that two texts of it compare equal.
std::string CanonicalAddress(const std::string& text) {
    unsigned char bytes[sizeof(in6_addr)] = {};
    char out[INET6_ADDRSTRLEN] = {};
    if (::inet_pton(AF_INET, text.c_str(), bytes) == 1)
        return ::inet_ntop(AF_INET, bytes, out, sizeof out) ? out : text;
    if (::inet_pton(AF_INET6, text.c_str(), bytes) == 1) {
        const auto* v6 = reinterpret_cast<const in6_addr*>(bytes);
        if (IN6_IS_ADDR_V4MAPPED(v6))
            return ::inet_ntop(AF_INET, bytes + 12, out, sizeof out) ? out : text;
        return ::inet_ntop(AF_INET6, bytes, out, sizeof out) ? out : text;
    }
    return text;
}

// In active mode the server connects to a port of ours, and anyone who finds that port can
// connect first and hand us a file of their own, or take the one we send. The data connection
// is kept only when it comes from the address the control connection went to.
int OnSocket(void* user, curl_socket_t socket, curlsocktype purpose) {
    if (purpose != CURLSOCKTYPE_ACCEPT) return CURL_SOCKOPT_OK;
    auto* exchange = static_cast<Exchange*>(user);
    char* server = nullptr;
    if (curl_easy_getinfo(exchange->curl, CURLINFO_PRIMARY_IP, &server) != CURLE_OK || !server ||
        !*server) {
        exchange->abortReason =
            "The data connection was refused: the server's address is not known.";
        return CURL_SOCKOPT_ERROR;
    }
    const std::string peer = PeerAddress(socket);
    if (peer.empty() || CanonicalAddress(peer) != CanonicalAddress(server)) {
        exchange->abortReason = "The data connection came from " +
                                (peer.empty() ? std::string("an unknown address") : peer) +
                                ", not from the server " + server + "; it was refused.";
        return CURL_SOCKOPT_ERROR;
    }
    return CURL_SOCKOPT_OK;
}

// The errors by which the server said no: its reply line says best what went wrong.
bool IsServerRefusal(CURLcode code) {
    switch (code) {
        case CURLE_QUOTE_ERROR:
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_LOGIN_DENIED:
        case CURLE_UPLOAD_FAILED:
        case CURLE_FTP_COULDNT_RETR_FILE:
        case CURLE_FTP_COULDNT_SET_TYPE:
        case CURLE_FTP_PORT_FAILED:
        case CURLE_FTP_WEIRD_PASS_REPLY:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_USE_SSL_FAILED:
        case CURLE_REMOTE_DISK_FULL:
        case CURLE_FTP_COULDNT_USE_REST:
            return true;
        default:
            return false;
    }
}

bool IsErrorReply(const std::string& line) {
    return line.size() >= 3 && (line[0] == '4' || line[0] == '5') &&
           std::isdigit(static_cast<unsigned char>(line[1])) &&
           std::isdigit(static_cast<unsigned char>(line[2]));
}

class FtpRun {
  public:
    FtpRun(const FtpTask& task, const FtpLimits& limits) : m_task(task), m_limits(limits) {}

    std::string Run() {
        InitFtpLibrary();
        const int operation = static_cast<int>(LeadingNumber(StoredText(m_task.operation)));
        if (operation < kGet || operation > kRemoveDir)
            return kFtpSuccess;  // any other code does nothing
        const std::string remote = StoredText(m_task.remoteFile);
        const std::string local = StoredText(m_task.localFile);
        // A line break would end the command and start another one of the text's choosing.
        if (HasLineBreak(remote) || (operation == kRename && HasLineBreak(local)))
            return "The remote path must not contain a line break.";
        m_password = StoredText(m_task.password);
        if (StoredText(m_task.privateLogin) != "false" && IsUnopenedPassword(m_password)) {
            // Still in its stored form: the key that opens it was lost, replaced or refused at
            // load. It opens here if the key is back; else the server never sees that form.
            auto clear = RevealPassword(m_password);
            if (!clear) return kFtpPasswordNotOpened;
            m_password = std::move(*clear);
        }

        m_curl.reset(curl_easy_init());
        if (!m_curl) return "The FTP library could not be started.";
        if (std::string failure = Prepare(); !failure.empty()) return failure;

        // A name ending in a slash would fetch or replace a directory listing.
        if ((operation == kGet || operation == kPut) && (remote.empty() || remote.back() == '/'))
            return "The remote file name is missing.";
        switch (operation) {
            case kGet:
                return Get(remote, platform::ExpandHomePath(local));
            case kPut:
                return Put(remote, platform::ExpandHomePath(local));
            case kDelete:
                return Command({"DELE " + remote});
            case kRename:
                return Command({"RNFR " + remote, "RNTO " + local});
            case kMakeDir:
                return Command({"MKD " + remote});
            default:
                return Command({"RMD " + remote});
        }
    }

  private:
    // Connection, login, modes and limits shared by every operation; empty when all is set.
    std::string Prepare() {
        CURL* curl = m_curl.get();
        std::string server = StoredText(m_task.server);
        while (!server.empty() && (server.front() == ' ' || server.front() == '\t'))
            server.erase(0, 1);
        while (!server.empty() && (server.back() == ' ' || server.back() == '\t'))
            server.pop_back();
        bool tls = false;
        if (StartsWithNoCase(server, "ftps://")) {
            tls = true;
            server.erase(0, 7);
        } else if (StartsWithNoCase(server, "ftp://")) {
            server.erase(0, 6);
        }
        if (const std::size_t slash = server.find('/'); slash != std::string::npos)
            server.resize(slash);
        // A login inside the server text would pass unseen by the Private Server choice.
        if (server.empty() || server.find_first_of("@ \t\r\n?#") != std::string::npos) {
            // The result goes to the log and to notifications: the login is never repeated.
            if (const std::size_t at = server.rfind('@'); at != std::string::npos)
                return "The server name is not valid: a login belongs under Private Server, not "
                       "in " +
                       server.substr(at + 1);
            return "The server name is not valid: " + server;
        }
        // A bare IPv6 address ("::1", "fe80::1%eth0") goes into the URL in brackets, its zone
        // escaped; a name or an IPv4 address has at most one colon (before a port).
        if (server.front() != '[' && std::count(server.begin(), server.end(), ':') > 1) {
            std::string bracketed = "[";
            for (char c : server) bracketed += c == '%' ? std::string("%25") : std::string(1, c);
            server = bracketed + "]";
        }
        m_base = "ftp://" + server + "/";

        const long port = LeadingNumber(StoredText(m_task.port));
        if (port > 65535)
            return "The port " + std::to_string(port) +
                   " is not valid; give 1 to 65535, or leave it empty for the standard port.";

        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_error);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        if (port > 0) curl_easy_setopt(curl, CURLOPT_PORT, port);
        // Active mode, from the address of the control connection.
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
        // The remote names go to the server exactly as typed: no directory changes.
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        if (tls) {
            curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
            if (!m_limits.caFile.empty())
                curl_easy_setopt(curl, CURLOPT_CAINFO, m_limits.caFile.c_str());
        }
        if (StoredText(m_task.privateLogin) != "false") {
            // Given apart from the URL, so that no message of the library can quote them.
            curl_easy_setopt(curl, CURLOPT_USERNAME, StoredText(m_task.userName).c_str());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.c_str());
        }
        // No user: the library logs in as anonymous.

        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, m_limits.connectSeconds);
        curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, m_limits.connectSeconds * 1000);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, m_limits.stallSeconds);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, m_limits.stallSeconds);

        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnReplyLine);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &m_exchange);
        m_exchange.curl = curl;
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_exchange);
        curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, OnSocket);
        curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, &m_exchange);
        return {};
    }

    // The URL of a remote name: every byte escaped, so the server receives the name as it was
    // typed and nothing in it is read as part of the URL.
    std::string UrlOf(const std::string& remote) {
        char* escaped =
            curl_easy_escape(m_curl.get(), remote.data(), static_cast<int>(remote.size()));
        std::string url = m_base + (escaped ? escaped : "");
        curl_free(escaped);
        return url;
    }

    // The whole run ends after `seconds`: the progress callback says why, and the library's own
    // timer, a little later, stops it where the callback is not reached.
    void LimitRun(bool transfer) {
        const long seconds = transfer ? m_limits.transferSeconds : m_limits.commandSeconds;
        if (seconds <= 0) return;
        m_exchange.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        m_exchange.pastDeadline = FtpLimitText(transfer, seconds);
        curl_easy_setopt(m_curl.get(), CURLOPT_TIMEOUT, seconds + 5);
    }

    std::string Perform() {
        m_error[0] = '\0';
        if (platform::RunCancelRequested()) return platform::kCancelledAtShutdown;
        const auto started = std::chrono::steady_clock::now();
        const CURLcode code = curl_easy_perform(m_curl.get());
        if (code == CURLE_OK) return kFtpSuccess;
        if (!m_exchange.abortReason.empty()) return Result(m_exchange.abortReason);
        if (code == CURLE_OPERATION_TIMEDOUT &&
            std::chrono::steady_clock::now() >= m_exchange.deadline &&
            m_exchange.deadline > started)
            return Result(m_exchange.pastDeadline);
        if (IsServerRefusal(code) && IsErrorReply(m_exchange.lastReply))
            return Result(m_exchange.lastReply);
        // The buffer keeps the library's first complaint of the run. An active data connection
        // always leaves a harmless one about its address (libcurl 7.88); the code's own text
        // says more than that.
        const bool harmless = std::strncmp(m_error, "sa_addr inet_ntop()", 19) == 0;
        return Result(m_error[0] && !harmless ? m_error : curl_easy_strerror(code));
    }

    std::string Result(const std::string& text) const { return ResultText(text, m_password); }

    std::string Get(const std::string& remote, const std::string& local) {
        CURL* curl = m_curl.get();
        // The file arrives in a temporary beside the local file (through a link, beside the
        // link's target) and takes its place only once all of it is there.
        platform::DurableFile file(local);
        if (local.empty()) return Result(SystemReason(ENOENT, local));
        if (const platform::ReplaceResult begun = file.Begin(); !begun.ok)
            return Result(begun.message);
        m_exchange.fd = file.Descriptor();
        curl_easy_setopt(curl, CURLOPT_URL, UrlOf(remote).c_str());
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, StoredText(m_task.transfer) == "0" ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kBufferBytes);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &m_exchange);
        LimitRun(true);
        std::string result = Perform();
        if (m_exchange.fileError)  // the local disk failed, not the server
            result = Result(SystemReason(m_exchange.fileError, local));
        if (result != kFtpSuccess) return result;  // the local file stays as it was
        // An existing local file keeps its mode and owner; the new one takes its place whole.
        if (const platform::ReplaceResult saved = file.Commit(); !saved.ok)
            return Result(saved.message);
        return result;
    }

    std::string Put(const std::string& remote, const std::string& local) {
        CURL* curl = m_curl.get();
        FileDescriptor file;
        file.fd = ::open(local.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (file.fd < 0 || ::fstat(file.fd, &info) != 0) return Result(SystemReason(errno, local));
        if (S_ISDIR(info.st_mode)) return Result(SystemReason(EISDIR, local));
        m_exchange.fd = file.fd;
        curl_easy_setopt(curl, CURLOPT_URL, UrlOf(remote).c_str());
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);  // sending is always binary
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
        curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, kBufferBytes);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, OnUpload);
        curl_easy_setopt(curl, CURLOPT_READDATA, &m_exchange);
        LimitRun(true);
        const std::string result = Perform();
        if (m_exchange.fileError) return Result(SystemReason(m_exchange.fileError, local));
        return result;
    }

    // Delete, rename and the directory operations: commands after the login, no transfer.
    std::string Command(std::initializer_list<std::string> commands) {
        CURL* curl = m_curl.get();
        CurlList list;
        for (const std::string& command : commands) {
            curl_slist* head = curl_slist_append(list.get(), command.c_str());
            if (!head) return "Out of memory.";
            (void)list.release();  // the same list, one entry longer
            list.reset(head);
        }
        curl_easy_setopt(curl, CURLOPT_URL, m_base.c_str());
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl, CURLOPT_QUOTE, list.get());
        LimitRun(false);
        return Perform();
    }

    const FtpTask& m_task;
    const FtpLimits& m_limits;
    std::string m_password;  // in clear
    CurlHandle m_curl;
    Exchange m_exchange;
    std::string m_base;  // "ftp://host/"
    char m_error[CURL_ERROR_SIZE] = {};
};

}  // namespace

std::string FtpLimitText(bool transfer, long seconds) {
    return std::string(transfer ? "The transfer did not finish"
                                : "The server did not carry out the command") +
           " within its time limit of " + platform::DurationText(seconds) + ", and was stopped.";
}

void InitFtpLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string RunFtpTask(const FtpTask& task, const FtpLimits& limits) {
    return FtpRun(task, limits).Run();
}
