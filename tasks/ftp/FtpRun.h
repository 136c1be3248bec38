// One FTP operation against one server, through libcurl: get, put, delete, rename, create or
// remove a directory. No window, no Qt: the FTP dialog's RunTask and the tests call it, on any
// thread.
#pragma once

#include <string>

// The stored forms of an FTP task's parameters (a "NoData" cell is read as empty).
struct FtpTask {
    std::string server;        // host name or address; "ftps://host" asks for TLS (AUTH TLS)
    std::string remoteFile;    // the name on the server, passed to it exactly as typed
    std::string localFile;     // the local file; for a rename, the new name on the server
    std::string port;          // leading digits; none or 0: the standard port
    std::string operation;     // "0" get, "1" put, "2" delete, "3" rename, "4" mkdir, "5" rmdir
    std::string transfer;      // "0" ASCII, else binary (gets only; puts are always binary)
    std::string privateLogin;  // "false": anonymous, else userName and password
    std::string userName;
    std::string password;  // in clear, in memory only; never in a result or a URL
};

struct FtpLimits {
    long connectSeconds = 30;  // connecting and logging in
    long stallSeconds = 60;    // a transfer or reply that moves no byte for this long ends
    // The whole run, from connecting to the last reply: a get or put, and the commands (delete,
    // rename, mkdir, rmdir). A server that trickles a byte now and then passes the stall limit,
    // never this one.
    long transferSeconds = 2 * 3600;
    long commandSeconds = 5 * 60;
    std::string caFile;  // certificates to trust for ftps://, besides the system's (tests)
};

inline constexpr const char* kFtpSuccess = "No Error";
// A private login whose password is still in its stored, protected form (its key was lost,
// replaced or refused): nothing is sent to the server.
inline constexpr const char* kFtpPasswordNotOpened =
    "The stored password could not be opened; edit the task and enter the password again.";

// The text of a run that passed its overall limit of `seconds`.
std::string FtpLimitText(bool transfer, long seconds);

// Performs the task. Gives "No Error", or what went wrong: the server's reply line when it
// refused (for example "550 No such file or directory."), else the library's message; never a
// line end, never the password. A get writes a temporary file beside the local file and puts it
// in the local file's place (a link's target's, when it is a link) only once the whole file has
// arrived. A run under way when platform::RequestRunCancel() is called ends within about a
// second with "cancelled at shutdown". In active mode the data connection is taken only from
// the server's own address.
std::string RunFtpTask(const FtpTask& task, const FtpLimits& limits = {});

// A get or put is made in active mode; when the active data connection cannot be made (the
// server answers PORT or the transfer with a refusal such as 425, or never connects within the
// connect limit) it is tried once more in passive mode, and the note says so. FTPS transfers
// go passive at once where the library cannot secure an active data connection (libcurl 7.87,
// 7.88), and the note says that too.
struct FtpRunReport {
    std::string result;  // as RunFtpTask gives it
    std::string note;    // what the result does not say (the mode it took); empty when nothing
};
FtpRunReport RunFtpTaskReporting(const FtpTask& task, const FtpLimits& limits = {});

// Sets libcurl up; call once on the UI thread before the first run (RunFtpTask does it too,
// but libcurl's set-up is not safe to race with other threads).
void InitFtpLibrary();
