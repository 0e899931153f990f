#pragma once

#include <chrono>
#include <functional>

// A calendar date (month 1-12, day 1-31).
struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// "Now" for the reward-points code: the system clock unless a test sets its own source.
class ServiceClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Source = std::function<TimePoint()>;

    static TimePoint UtcNow();
    // The device-local date of UtcNow().
    static CivilDate LocalToday();
    static CivilDate LocalDate(TimePoint when);
    // An empty source restores the system clock.
    static void SetSource(Source source);
};
