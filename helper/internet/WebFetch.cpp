// The "www" helper's fetch through libcurl: the proxy chosen, the limits kept, and the page written
// into place or the reason it was not.
#include "WebFetch.h"

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "DurableFile.h"
#include "PathRules.h"
#include "RunLimits.h"

namespace helper {

namespace {

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

std::string ErrnoText(int error) { return std::strerror(error); }

// Blocks as large as the FTP run takes: a quarter of the read calls of libcurl's 16 KiB.
constexpr long kBufferBytes = 256 * 1024;

// What the callbacks share with the run.
struct Exchange {
    int fd = -1;
    int fileError = 0;  // errno of a failed write
    platform::ArrivingBytes arrived;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    std::string abortReason;  // why the progress callback ended the run
    long overallSeconds = 0;
};

size_t WriteToFd(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    const size_t total = size * count;
    if (!platform::WriteArriving(exchange->fd, std::string_view(data, total), exchange->arrived)) {
        exchange->fileError = errno;
        return 0;  // libcurl reports CURLE_WRITE_ERROR
    }
    return total;
}

// Called by libcurl about once a second, also while nothing arrives.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* exchange = static_cast<Exchange*>(user);
    if (platform::RunCancelRequested()) {
        exchange->abortReason = platform::kCancelledAtShutdown;
        return 1;
    }
    if (std::chrono::steady_clock::now() >= exchange->deadline) {
        exchange->abortReason = "the download did not finish within its time limit of " +
                                platform::DurationText(exchange->overallSeconds) +
                                ", and was stopped";
        return 1;
    }
    return 0;
}

long PortNumber(const std::string& text, long fallback) {
    const long port = std::atol(text.c_str());
    return port > 0 && port < 65536 ? port : fallback;
}

}  // namespace

TransferOutcome FetchToFile(const WwwParams& params, const FetchLimits& limits) {
    InitInternet();
    const std::string url = UrlForMessages(params.url);
    const std::string target = platform::ExpandHomePath(params.localFile);
    if (params.url.empty()) return {false, "no URL to download"};
    if (target.empty()) return {false, "no local file to save " + url + " as"};
    const bool viaProxy = params.httpProxy || params.socksProxy;
    if (viaProxy && params.proxyServer.empty()) return {false, "no proxy server given for " + url};
    if (platform::RunCancelRequested()) return {false, platform::kCancelledAtShutdown};

    // The page goes to a temporary file beside the target (through a link, to the link's
    // target) and replaces the target only once all of it has arrived.
    platform::DurableFile file(target);
    if (const platform::ReplaceResult begun = file.Begin(); !begun.ok)
        return {false, "could not download " + url + ": " + begun.message};

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return {false, "the internet library could not start"};
    char errorText[CURL_ERROR_SIZE] = "";
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_URL, params.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.maxRedirects);
    SetTransferBasics(c, limits.connectTimeoutSeconds, limits.stallSeconds);
    Exchange exchange;
    exchange.fd = file.Descriptor();
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteToFd);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kBufferBytes);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &exchange);
    if (limits.overallSeconds > 0) {
        exchange.overallSeconds = limits.overallSeconds;
        exchange.deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(limits.overallSeconds);
        // The library's own timer, a little later, where the callback is not reached.
        curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.overallSeconds + 5);
    }
    curl_easy_setopt(c, CURLOPT_USERAGENT, "vantrell-helper/1");
    if (params.httpProxy) {
        curl_easy_setopt(c, CURLOPT_PROXY, params.proxyServer.c_str());
        curl_easy_setopt(c, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
        curl_easy_setopt(c, CURLOPT_PROXYPORT, PortNumber(params.proxyPort, 80));
    } else if (params.socksProxy) {
        // The proxy resolves the host name: the name never goes to the local resolver.
        curl_easy_setopt(c, CURLOPT_PROXY, params.proxyServer.c_str());
        curl_easy_setopt(c, CURLOPT_PROXYTYPE, long(CURLPROXY_SOCKS5_HOSTNAME));
        curl_easy_setopt(c, CURLOPT_PROXYPORT, PortNumber(params.proxyPort, 1080));
    } else {
        // Direct means direct: no proxy from the environment either.
        curl_easy_setopt(c, CURLOPT_PROXY, "");
    }

    const CURLcode result = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    const std::string proxy = ServerForMessages(params.proxyServer);
    const std::string via = params.httpProxy    ? " through HTTP proxy " + proxy
                            : params.socksProxy ? " through SOCKS proxy " + proxy
                                                : std::string();
    if (result != CURLE_OK) {
        if (exchange.abortReason == platform::kCancelledAtShutdown)
            return {false, exchange.abortReason};
        std::string why = *errorText ? errorText : curl_easy_strerror(result);
        if (!exchange.abortReason.empty())
            why = exchange.abortReason;
        else if (exchange.fileError == EFBIG)
            return {false, "could not save " + url + via + " as " + target +
                               ": file too large for the file-size limit; " + target +
                               " left unchanged"};
        else if (exchange.fileError)
            return {false, "could not save " + url + via + " as " + target + ": " +
                               ErrnoText(exchange.fileError) + "; " + target + " left unchanged"};
        return {false,
                "could not download " + url + via + ": " + why + "; " + target + " left unchanged"};
    }
    if (status < 200 || status > 299) {
        return {false, "HTTP " + std::to_string(status) + " from " + url + via + "; " + target +
                           " left unchanged"};
    }
    if (const platform::ReplaceResult saved = file.Commit(); !saved.ok)
        return {false, "could not save " + url + via + ": " + saved.message};
    curl_off_t bytes = 0;
    curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &bytes);
    return {true, "saved " + url + via + " as " + target + " (HTTP " + std::to_string(status) +
                      ", " + std::to_string(bytes) + " bytes)"};
}

}  // namespace helper
