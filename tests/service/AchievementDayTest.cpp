/*
 * Checks, with a table of moments and expected results, how a moment is mapped to the start of its
 * achievement day for a given start time in UTC.
 */
#include "service/AchievementDay.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kMay3 = 1714694400;  // 2024-05-03 00:00:00 UTC
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;

TEST(AchievementDayTest, ADayBeginsAtTheLastStartTimeAtOrBeforeTheMoment) {
    struct Case {
        int hours;
        int minutes;
        std::int64_t now;
        std::int64_t start;
    };
    // With a 15:00 start, 10:00 on May 3 belongs to the day begun at 15:00 on May 2, nine hours
    // before midnight. The negative moments need rounding down: -1 must give -86400, where
    // division truncating toward zero would give 0.
    const Case cases[] = {
        {0, 0, kMay3, kMay3},
        {0, 0, kMay3 - 1, kMay3 - kDay},
        {0, 0, kMay3 + 10 * kHour, kMay3},
        {15, 0, kMay3 + 10 * kHour, kMay3 - 9 * kHour},  // UTC+9 midnight, still ahead today
        {15, 0, kMay3 + 15 * kHour, kMay3 + 15 * kHour},
        {15, 0, kMay3 + 15 * kHour - 1, kMay3 - 9 * kHour},
        {9, 30, kMay3 + 9 * kHour + 1799, kMay3 - kDay + 9 * kHour + 1800},
        {23, 59, kMay3 + 23 * kHour + 59 * 60 + 30, kMay3 + 23 * kHour + 59 * 60},
        {0, 0, -1, -kDay},  // before 1970: still the day that began last
        {15, 0, -10 * kHour, -kDay - 9 * kHour},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AchievementDay::StartOf(c.now, c.hours, c.minutes), c.start)
            << c.hours << ":" << c.minutes << " at " << c.now;
    }
}

}  // namespace
