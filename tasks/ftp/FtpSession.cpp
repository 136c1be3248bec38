// The FTP session on libcurl: its set-up, the callbacks, one perform per attempt and what its
// failure means.
#include "FtpSession.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "DurableFile.h"
#include "RunLimits.h"

namespace {

// Results are log texts: one line, and no longer than the platform's message texts were.
constexpr std::size_t kMaxResultBytes = 255;
constexpr long kBufferBytes = 256 * 1024;
constexpr const char* kPasswordMask = "********";

// One line, at most kMaxResultBytes, cut on a character boundary, and no password in it.
std::string ResultTextOf(std::string text, const std::string& password) {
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

// What the callbacks share with the run.
struct Exchange {
    CURL* curl = nullptr;
    std::string lastReply;            // the server's last reply line, without its line end
    int fd = -1;                      // the local file being written or read
    int fileError = 0;                // errno of a failed local read or write
    platform::ArrivingBytes arrived;  // what a get has written to fd so far
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    std::string pastDeadline;  // the result when the deadline passes
    std::string abortReason;   // why a callback ended the run, when one did
};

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
    if (!platform::WriteArriving(exchange->fd, std::string_view(data, total), exchange->arrived)) {
        exchange->fileError = errno;
        return 0;  // libcurl reports CURLE_WRITE_ERROR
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

// The failures by which an active data connection could not be made: the server refused PORT
// and EPRT, said it could not connect (425, before or instead of the transfer), or never
// connected within the accept time-out. Nothing has been transferred in any of them.
bool ActiveDataConnectionFailed(CURLcode code, const std::string& lastReply) {
    switch (code) {
        case CURLE_FTP_PORT_FAILED:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
            return true;
        case CURLE_FTP_COULDNT_RETR_FILE:
        case CURLE_UPLOAD_FAILED:
            return lastReply.rfind("425", 0) == 0;
        default:
            return false;
    }
}

}  // namespace

std::string FtpResultText(std::string text, const std::string& password) {
    return ResultTextOf(std::move(text), password);
}

bool ActiveDataCarriesTls() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    const unsigned version = info ? info->version_num : 0;
    return version < 0x075700 || version >= 0x080000;
}

struct FtpSession::State {
    FtpEndpoint endpoint;
    FtpLimits limits;
    std::unique_ptr<CURL, CurlFree> curl;
    Exchange exchange;
    char error[CURL_ERROR_SIZE] = {};

    std::string Result(const std::string& text) const {
        return ResultTextOf(text, endpoint.password);
    }

    // Connection, login and limits shared by every operation.
    void Prepare() {
        CURL* c = curl.get();
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
        if (endpoint.port > 0) curl_easy_setopt(c, CURLOPT_PORT, endpoint.port);
        // The remote names go to the server exactly as typed: no directory changes.
        curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        // A passive data connection goes to the server's own address, whatever its reply names.
        curl_easy_setopt(c, CURLOPT_FTP_SKIP_PASV_IP, 1L);
        if (endpoint.tls) {
            curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
            if (!limits.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, limits.caFile.c_str());
        }
        if (endpoint.login) {
            // Given apart from the URL, so that no message of the library can quote them.
            curl_easy_setopt(c, CURLOPT_USERNAME, endpoint.userName.c_str());
            curl_easy_setopt(c, CURLOPT_PASSWORD, endpoint.password.c_str());
        }
        // No user: the library logs in as anonymous.

        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
        curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, limits.connectSeconds * 1000);
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits.stallSeconds);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);

        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnReplyLine);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &exchange);
        exchange.curl = c;
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &exchange);
        curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, OnSocket);
        curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, &exchange);
    }

    // The URL of a remote name: every byte escaped, so the server receives the name as it was
    // typed and nothing in it is read as part of the URL.
    std::string UrlOf(const std::string& remote) const {
        char* escaped =
            curl_easy_escape(curl.get(), remote.data(), static_cast<int>(remote.size()));
        std::string url = endpoint.base + (escaped ? escaped : "");
        curl_free(escaped);
        return url;
    }

    void SetDataMode(FtpDataMode mode) {
        // Active: the server connects to us, at the address of the control connection.
        curl_easy_setopt(curl.get(), CURLOPT_FTPPORT,
                         mode == FtpDataMode::Active ? "-" : static_cast<const char*>(nullptr));
    }

    FtpAttempt Perform(FtpDataMode mode) {
        FtpAttempt attempt;
        error[0] = '\0';
        exchange.lastReply.clear();
        exchange.abortReason.clear();
        exchange.fileError = 0;
        exchange.arrived = {};
        if (platform::RunCancelRequested()) {
            attempt.result = platform::kCancelledAtShutdown;
            return attempt;
        }
        const auto started = std::chrono::steady_clock::now();
        if (exchange.deadline != std::chrono::steady_clock::time_point::max()) {
            // The library's own timer, a little after the run's limit, where the progress
            // callback is not reached; a second attempt has what is left of the limit.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(exchange.deadline - started);
            curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS,
                             static_cast<long>(std::max<long long>(left.count(), 1) + 5000));
        }
        const CURLcode code = curl_easy_perform(curl.get());
        attempt.fileError = exchange.fileError;
        if (code == CURLE_OK) {
            attempt.result = kFtpSuccess;
            return attempt;
        }
        if (!exchange.abortReason.empty()) {
            attempt.result = Result(exchange.abortReason);
            return attempt;
        }
        if (code == CURLE_OPERATION_TIMEDOUT &&
            std::chrono::steady_clock::now() >= exchange.deadline && exchange.deadline > started) {
            attempt.result = Result(exchange.pastDeadline);
            return attempt;
        }
        attempt.activeRefused =
            mode == FtpDataMode::Active && ActiveDataConnectionFailed(code, exchange.lastReply);
        if (IsServerRefusal(code) && IsErrorReply(exchange.lastReply)) {
            attempt.result = Result(exchange.lastReply);
            return attempt;
        }
        // The buffer keeps the library's first complaint of the run. An active data connection
        // always leaves a harmless one about its address (libcurl 7.88); the code's own text
        // says more than that.
        const bool harmless = std::strncmp(error, "sa_addr inet_ntop()", 19) == 0;
        attempt.result = Result(error[0] && !harmless ? error : curl_easy_strerror(code));
        return attempt;
    }
};

FtpSession::FtpSession(const FtpEndpoint& endpoint, const FtpLimits& limits)
    : m(std::make_unique<State>()) {
    m->endpoint = endpoint;
    m->limits = limits;
    m->curl.reset(curl_easy_init());
    if (m->curl) m->Prepare();
}

FtpSession::~FtpSession() = default;

bool FtpSession::Ready() const { return m->curl != nullptr; }

void FtpSession::StartClock(bool transfer) {
    const long seconds = transfer ? m->limits.transferSeconds : m->limits.commandSeconds;
    if (seconds <= 0) return;
    m->exchange.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    m->exchange.pastDeadline = FtpLimitText(transfer, seconds);
}

FtpAttempt FtpSession::Get(const std::string& remote, int fd, bool ascii, FtpDataMode mode) {
    CURL* curl = m->curl.get();
    m->exchange.fd = fd;
    m->SetDataMode(mode);
    curl_easy_setopt(curl, CURLOPT_URL, m->UrlOf(remote).c_str());
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, ascii ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kBufferBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &m->exchange);
    return m->Perform(mode);
}

FtpAttempt FtpSession::Put(const std::string& remote, int fd, long long size, FtpDataMode mode) {
    CURL* curl = m->curl.get();
    m->exchange.fd = fd;
    m->SetDataMode(mode);
    curl_easy_setopt(curl, CURLOPT_URL, m->UrlOf(remote).c_str());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);  // sending is always binary
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, kBufferBytes);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, OnUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &m->exchange);
    return m->Perform(mode);
}

FtpAttempt FtpSession::Commands(const std::vector<std::string>& commands) {
    CURL* curl = m->curl.get();
    std::unique_ptr<curl_slist, CurlFree> list;
    for (const std::string& command : commands) {
        curl_slist* head = curl_slist_append(list.get(), command.c_str());
        if (!head) return {"Out of memory.", false, 0};
        (void)list.release();  // the same list, one entry longer
        list.reset(head);
    }
    // No data connection: the mode is only what the library would use if it needed one.
    m->SetDataMode(FtpDataMode::Active);
    curl_easy_setopt(curl, CURLOPT_URL, m->endpoint.base.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_QUOTE, list.get());
    FtpAttempt attempt = m->Perform(FtpDataMode::Active);
    curl_easy_setopt(curl, CURLOPT_QUOTE, static_cast<curl_slist*>(nullptr));
    return attempt;
}
