#include "pointsd/RateLimiter.h"

#include <algorithm>

namespace pointsd {
namespace {

// Past this many tracked addresses, those whose bucket has refilled are forgotten (a full
// bucket is what a new address starts with, so nothing changes for them).
constexpr std::size_t kForgetAbove = 10000;

}  // namespace

RateLimiter::RateLimiter(RateLimit limit, Now now)
    : interval_(std::chrono::duration_cast<Clock::duration>(std::chrono::minutes(1)) /
                limit.perMinute),
      slack_(interval_ * (limit.burst - 1)),
      now_(std::move(now)) {}

void RateLimiter::ForgetFullBuckets(Clock::time_point now) {
    std::erase_if(fullAgain_, [&](const auto& entry) { return entry.second <= now; });
}

bool RateLimiter::Allow(const std::string& address) {
    const Clock::time_point now = now_();
    std::lock_guard lock(mutex_);
    if (fullAgain_.size() > kForgetAbove)
        ForgetFullBuckets(now);
    Clock::time_point& fullAgain = fullAgain_.try_emplace(address, now).first->second;
    fullAgain = std::max(fullAgain, now);
    if (fullAgain - now > slack_)
        return false;
    fullAgain += interval_;
    return true;
}

}  // namespace pointsd
