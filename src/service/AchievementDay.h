#pragma once

#include <cstdint>

// When an achievement day begins: every day at the same time of day, in UTC. A moment belongs to
// the day that began last at or before it, so when today's start is still ahead the day began
// yesterday. The game (counting its history) and pointsd (holding daily limits) both ask this one
// rule, so they never disagree on whether an achievement is still earnable.
class AchievementDay {
public:
    // Seconds since 1970-01-01 UTC of the start of the day that holds `utcSeconds`, for days
    // beginning at `hours`:`minutes` UTC.
    static std::int64_t StartOf(std::int64_t utcSeconds, int hours, int minutes);
};
