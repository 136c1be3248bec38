// The FTP task's run: the task's fields checked and turned into a session, the operation, the
// local file written durably, and the choice of active or passive mode for a transfer.
#include "FtpRun.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "DurableFile.h"
#include "FtpSession.h"
#include "PasswordProtection.h"
#include "PathRules.h"
#include "RunLimits.h"
#include "TaskTable.h"

namespace {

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

struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() { Close(); }
    int Close() {
        const int result = fd >= 0 ? ::close(fd) : 0;
        fd = -1;
        return result;
    }
};

class FtpRun {
  public:
    FtpRun(const FtpTask& task, const FtpLimits& limits) : m_task(task), m_limits(limits) {}

    FtpRunReport Run() {
        FtpRunReport report;
        report.result = Operate();
        report.note = m_note;
        return report;
    }

  private:
    std::string Operate() {
        InitFtpLibrary();
        const int operation = static_cast<int>(LeadingNumber(StoredText(m_task.operation)));
        if (operation < kGet || operation > kRemoveDir)
            return kFtpSuccess;  // any other code does nothing
        const std::string remote = StoredText(m_task.remoteFile);
        const std::string local = StoredText(m_task.localFile);
        // A line break would end the command and start another one of the text's choosing.
        if (HasLineBreak(remote) || (operation == kRename && HasLineBreak(local)))
            return "The remote path must not contain a line break.";
        FtpEndpoint endpoint;
        endpoint.login = StoredText(m_task.privateLogin) != "false";
        endpoint.userName = StoredText(m_task.userName);
        endpoint.password = StoredText(m_task.password);
        if (endpoint.login && IsUnopenedPassword(endpoint.password)) {
            // Still in its stored form: the key that opens it was lost, replaced or refused at
            // load. It opens here if the key is back; else the server never sees that form.
            auto clear = RevealPassword(endpoint.password);
            if (!clear) return kFtpPasswordNotOpened;
            endpoint.password = std::move(*clear);
        }
        m_password = endpoint.password;
        if (std::string failure = Address(endpoint); !failure.empty()) return failure;

        m_session = std::make_unique<FtpSession>(endpoint, m_limits);
        if (!m_session->Ready()) return "The FTP library could not be started.";
        m_tls = endpoint.tls;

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

    // The server's address, port and TLS from the task; empty when they are usable.
    std::string Address(FtpEndpoint& endpoint) const {
        std::string server = StoredText(m_task.server);
        while (!server.empty() && (server.front() == ' ' || server.front() == '\t'))
            server.erase(0, 1);
        while (!server.empty() && (server.back() == ' ' || server.back() == '\t'))
            server.pop_back();
        if (StartsWithNoCase(server, "ftps://")) {
            endpoint.tls = true;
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
        endpoint.base = "ftp://" + server + "/";
        const long port = LeadingNumber(StoredText(m_task.port));
        if (port > 65535)
            return "The port " + std::to_string(port) +
                   " is not valid; give 1 to 65535, or leave it empty for the standard port.";
        endpoint.port = port;
        return {};
    }

    std::string Result(const std::string& text) const { return FtpResultText(text, m_password); }

    // A transfer in active mode, as the task asks, and once more in passive mode when the active
    // data connection could not be made (a server that cannot reach us behind a NAT router);
    // the note says so. FTPS goes passive at once where the library cannot secure an active
    // data connection. `attempt` runs one try in the mode it is given.
    template <class Attempt>
    FtpAttempt Transfer(Attempt attempt) {
        m_session->StartClock(true);
        if (m_tls && !ActiveDataCarriesTls()) {
            m_note = "Passive mode: this FTP library cannot secure an active data connection.";
            return attempt(FtpDataMode::Passive);
        }
        FtpAttempt active = attempt(FtpDataMode::Active);
        if (!active.activeRefused) return active;
        FtpAttempt passive = attempt(FtpDataMode::Passive);
        m_note = "The active data connection could not be made (" + active.result +
                 "); tried once more in passive mode: " +
                 (passive.result == kFtpSuccess ? std::string("done") : passive.result) + ".";
        return passive;
    }

    std::string Get(const std::string& remote, const std::string& local) {
        // The file arrives in a temporary beside the local file (through a link, beside the
        // link's target) and takes its place only once all of it is there.
        if (local.empty()) return Result(SystemReason(ENOENT, local));
        platform::DurableFile file(local);
        const bool ascii = StoredText(m_task.transfer) == "0";
        std::string localFailure;
        const FtpAttempt got = Transfer([&](FtpDataMode mode) {
            // Each try starts on a fresh temporary file.
            if (const platform::ReplaceResult begun = file.Begin(); !begun.ok) {
                localFailure = begun.message;
                return FtpAttempt{Result(begun.message), false, 0};
            }
            return m_session->Get(remote, file.Descriptor(), ascii, mode);
        });
        if (!localFailure.empty()) return Result(localFailure);
        if (got.fileError)  // the local disk failed, not the server
            return Result(SystemReason(got.fileError, local));
        if (got.result != kFtpSuccess) return got.result;  // the local file stays as it was
        // An existing local file keeps its mode and owner; the new one takes its place whole.
        if (const platform::ReplaceResult saved = file.Commit(); !saved.ok)
            return Result(saved.message);
        return got.result;
    }

    std::string Put(const std::string& remote, const std::string& local) {
        FileDescriptor file;
        file.fd = ::open(local.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (file.fd < 0 || ::fstat(file.fd, &info) != 0) return Result(SystemReason(errno, local));
        if (S_ISDIR(info.st_mode)) return Result(SystemReason(EISDIR, local));
        const FtpAttempt sent = Transfer([&](FtpDataMode mode) {
            ::lseek(file.fd, 0, SEEK_SET);  // a second try sends the file from its start
            return m_session->Put(remote, file.fd, static_cast<long long>(info.st_size), mode);
        });
        if (sent.fileError) return Result(SystemReason(sent.fileError, local));
        return sent.result;
    }

    // Delete, rename and the directory operations: commands after the login, no transfer.
    std::string Command(const std::vector<std::string>& commands) {
        m_session->StartClock(false);
        return m_session->Commands(commands).result;
    }

    const FtpTask& m_task;
    const FtpLimits& m_limits;
    std::string m_password;  // in clear
    std::unique_ptr<FtpSession> m_session;
    bool m_tls = false;
    std::string m_note;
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

FtpRunReport RunFtpTaskReporting(const FtpTask& task, const FtpLimits& limits) {
    return FtpRun(task, limits).Run();
}

std::string RunFtpTask(const FtpTask& task, const FtpLimits& limits) {
    return RunFtpTaskReporting(task, limits).result;
}
