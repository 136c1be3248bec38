// The outcome of an internet helper's job, and the one line the user reads about it.
#include "Transfer.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

namespace helper {

void InitInternet() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void SetTransferBasics(void* curl, long connectSeconds, long stallSeconds) {
    CURL* c = static_cast<CURL*>(curl);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    const char* bundle = std::getenv("CURL_CA_BUNDLE");
    if (bundle && *bundle) curl_easy_setopt(c, CURLOPT_CAINFO, bundle);
}

std::string UrlForMessages(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) return url;
    std::string shown = url;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* password = nullptr;
        if (curl_url_get(parsed, CURLUPART_PASSWORD, &password, 0) == CURLUE_OK && password) {
            curl_free(password);
            curl_url_set(parsed, CURLUPART_PASSWORD, nullptr, 0);
            char* text = nullptr;
            if (curl_url_get(parsed, CURLUPART_URL, &text, 0) == CURLUE_OK && text) {
                shown = text;
                curl_free(text);
            }
        }
    } else {
        // Not a URL libcurl can read: still never show what looks like user:password@.
        const std::size_t at = url.find('@');
        const std::size_t scheme = url.find("://");
        if (at != std::string::npos && scheme != std::string::npos && scheme < at)
            shown = url.substr(0, scheme + 3) + url.substr(at + 1);
    }
    curl_url_cleanup(parsed);
    return shown;
}

std::string ServerForMessages(const std::string& server) {
    const std::size_t scheme = server.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    // The last @ ends the login, whichever @ libcurl takes for it (a server has no path that
    // could hold one); the first colon starts the password.
    const std::size_t at = server.rfind('@');
    if (at == std::string::npos || at < start) return server;
    const std::size_t colon = server.find(':', start);
    if (colon == std::string::npos || colon > at) return server;
    return server.substr(0, colon) + server.substr(at);
}

}  // namespace helper
