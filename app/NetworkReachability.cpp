/*
 * Answers whether the network can be used, from the override when one is set and otherwise from
 * Qt, taking any doubt as yes.
 */
#include "NetworkReachability.h"

#include <QNetworkInformation>

#include "SchedulerDlg.h"

namespace NetworkReachability {

namespace {

// A static inside the function is built on first use, so it exists whenever a caller reaches it.
std::function<bool()>& Override() {
    static std::function<bool()> reachable;
    return reachable;
}

}  // namespace

bool Reachable() {
    if (const auto& reachable = Override()) return reachable();
    // Loaded once; a desktop without a backend keeps answering yes.
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
    // Local, Site and Unknown also count as reachable.
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void SetOverride(std::function<bool()> reachable) { Override() = std::move(reachable); }

}  // namespace NetworkReachability

bool CSchedulerDlg::NetworkReachable() { return NetworkReachability::Reachable(); }
