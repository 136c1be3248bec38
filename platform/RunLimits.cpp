// The process-wide request to give up the run under way, and the texts of time limits.
#include "RunLimits.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> g_cancel{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

}  // namespace

void RequestRunCancel() { g_cancel.store(true, std::memory_order_relaxed); }

bool RunCancelRequested() { return g_cancel.load(std::memory_order_relaxed); }

std::string DurationText(long seconds) {
    auto count = [](long n, const char* unit) {
        return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
    };
    if (seconds >= 3600 && seconds % 3600 == 0) return count(seconds / 3600, "hour");
    if (seconds >= 60 && seconds % 60 == 0) return count(seconds / 60, "minute");
    return count(seconds, "second");
}

void ResetRunCancelForTests() { g_cancel.store(false, std::memory_order_relaxed); }

}  // namespace platform
