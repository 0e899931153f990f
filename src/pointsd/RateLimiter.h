#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "pointsd/PointsConfig.h"

namespace pointsd {

// Per-address token buckets: each address may make `burst` calls at once, and earns calls back
// at `perMinute` a minute. Kept as the time at which each bucket is full again, so the sums are
// exact. Safe to call from several threads.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    explicit RateLimiter(RateLimit limit, Now now = &Clock::now);

    // Takes one call from the address's bucket; false when it is empty.
    bool Allow(const std::string& address);

private:
    void ForgetFullBuckets(Clock::time_point now);

    // The time one call takes to earn back, and the most the full-again time may lie ahead.
    const Clock::duration interval_;
    const Clock::duration slack_;
    Now now_;
    std::mutex mutex_;
    std::unordered_map<std::string, Clock::time_point> fullAgain_;
};

}  // namespace pointsd
