/*
 * Drives the limiter with a clock that moves only when a test moves it, so bursts and refills are
 * checked to the second without waiting.
 */
#include <gtest/gtest.h>

#include "pointsd/RateLimiter.h"

namespace {

using pointsd::RateLimiter;
using namespace std::chrono_literals;

TEST(RateLimiterTest, AllowsABurstThenRefillsAtTheRatePerAddress) {
    RateLimiter::Clock::time_point now{};
    // Six calls a minute with a burst of 3. After 9 s an empty bucket holds 0.9 of a call, after
    // 10 s a whole one.
    RateLimiter limiter({6, 3}, [&] { return now; });
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Allow("10.0.0.1")) << i;
    EXPECT_FALSE(limiter.Allow("10.0.0.1"));
    EXPECT_TRUE(limiter.Allow("10.0.0.2")) << "each address has its own bucket";

    now += 9s;  // 6 a minute: one call back every 10 s
    EXPECT_FALSE(limiter.Allow("10.0.0.1"));
    now += 1s;
    EXPECT_TRUE(limiter.Allow("10.0.0.1"));
    EXPECT_FALSE(limiter.Allow("10.0.0.1"));

    now += 1h;  // a long pause refills no more than the burst
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Allow("10.0.0.1")) << i;
    EXPECT_FALSE(limiter.Allow("10.0.0.1"));
}

TEST(RateLimiterTest, ForgettingRefilledAddressesKeepsEveryLimit) {
    RateLimiter::Clock::time_point now{};
    RateLimiter limiter({1, 1}, [&] { return now; });
    EXPECT_TRUE(limiter.Allow("busy"));
    // Adds thousands of addresses to push the limiter towards forgetting some. At 30 s "busy" has
    // half a call back; forgotten, it would start full and be allowed.
    for (int i = 0; i < 10050; ++i)
        limiter.Allow("10." + std::to_string(i));
    now += 30s;
    limiter.Allow("late");
    EXPECT_FALSE(limiter.Allow("busy")) << "an empty bucket is never forgotten early";
}

}  // namespace
