// One FTP session of a run on libcurl: the connection, login, TLS, limits and the callbacks that
// write and read the local file, and each transfer or command over it, a transfer in active or
// passive mode. It tells the run whether an active data connection could not be made, so that
// the run may try passive mode; the choice itself is the run's (FtpRun.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FtpRun.h"

struct FtpEndpoint {
    std::string base;  // "ftp://host/"
    long port = 0;     // 0: the standard port
    bool tls = false;  // AUTH TLS, on the control and the data connections
    bool login = false;
    std::string userName;
    std::string password;  // in clear, in memory only; never in a URL
};

enum class FtpDataMode { Active, Passive };

struct FtpAttempt {
    std::string result;          // kFtpSuccess or one line of what went wrong
    bool activeRefused = false;  // the active data connection could not be made
    int fileError = 0;           // errno of a failed read or write of the local file
};

// One line, at most 255 bytes cut on a character boundary, and no password in it.
std::string FtpResultText(std::string text, const std::string& password);

// Whether this libcurl secures an active data connection with TLS: 7.87 and 7.88 lost that
// (their active FTPS transfers hang), 8.0 has it again.
bool ActiveDataCarriesTls();

class FtpSession {
  public:
    FtpSession(const FtpEndpoint& endpoint, const FtpLimits& limits);
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // False when the library could not be started.
    bool Ready() const;
    // The run's overall limit starts now: the transfer limit or the command limit. Every
    // attempt of the run counts against it.
    void StartClock(bool transfer);
    // Fetches `remote` into the descriptor (written from where it stands).
    FtpAttempt Get(const std::string& remote, int fd, bool ascii, FtpDataMode mode);
    // Sends `size` bytes of the descriptor (read from where it stands) as `remote`.
    FtpAttempt Put(const std::string& remote, int fd, long long size, FtpDataMode mode);
    // Commands after the login, without a data connection (delete, rename, directories).
    FtpAttempt Commands(const std::vector<std::string>& commands);

  private:
    struct State;
    std::unique_ptr<State> m;
};
