// The "www" helper's work: one URL fetched over HTTP or HTTPS, directly or through an HTTP or a
// SOCKS5 proxy, into a local file. The page goes into a temporary file beside the target, which
// replaces the target only when the transfer completed with a 2xx status; any failure leaves
// the target as it was. The run ends within about a second of platform::RequestRunCancel()
// ("cancelled at shutdown"), or when it passes its overall limit.
#pragma once

#include "HelperParams.h"
#include "Transfer.h"

namespace helper {

struct FetchLimits {
    long connectTimeoutSeconds = 30;  // to reach the server or the proxy
    long stallSeconds = 60;           // a transfer with no data for this long is given up
    long maxRedirects = 10;
    // The whole download; a server that trickles a byte now and then passes the stall limit,
    // never this one.
    long overallSeconds = 2 * 3600;
};

TransferOutcome FetchToFile(const WwwParams& params, const FetchLimits& limits = {});

}  // namespace helper
