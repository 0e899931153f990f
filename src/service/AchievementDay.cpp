#include "service/AchievementDay.h"

namespace {

constexpr std::int64_t kDaySeconds = 24 * 3600;

}  // namespace

std::int64_t AchievementDay::StartOf(std::int64_t utcSeconds, int hours, int minutes) {
    const std::int64_t offset = std::int64_t{hours} * 3600 + std::int64_t{minutes} * 60;
    // Floor division, so moments before 1970 fall on the right day too.
    const std::int64_t sinceStart =
        ((utcSeconds - offset) % kDaySeconds + kDaySeconds) % kDaySeconds;
    return utcSeconds - sinceStart;
}
