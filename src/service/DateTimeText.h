#pragma once

#include <optional>
#include <string_view>

#include "service/ServiceClock.h"

// Reads the date and time texts of the service: "2024-05-03", "2024-05-03T10:00:00Z",
// "2024-05-03 10:00:00.123+09:00", "2024/05/03 10:00". A text that names a zone ("Z", "+09:00",
// "-0500") is read in that zone; one without a zone is read as UTC, the service's time.
class DateTimeText {
public:
    static std::optional<ServiceClock::TimePoint> Parse(std::string_view text);
    // "2024-05-03T10:00:00Z"
    static std::string FormatUtc(ServiceClock::TimePoint when);
};
