/*
 * Supplies the current time and the device-local date, both through one replaceable source, so a
 * source set by a test moves LocalToday() as well.
 */
#include "service/ServiceClock.h"

#include <ctime>

namespace {

ServiceClock::Source& CurrentSource() {
    static ServiceClock::Source source;
    return source;
}

// tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 becomes year 2024, month
// 1.
CivilDate FromTm(const std::tm& tm) {
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

}  // namespace

ServiceClock::TimePoint ServiceClock::UtcNow() {
    const Source& source = CurrentSource();
    return source ? source() : std::chrono::system_clock::now();
}

CivilDate ServiceClock::LocalToday() {
    return LocalDate(UtcNow());
}

CivilDate ServiceClock::LocalDate(TimePoint when) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return FromTm(tm);
}

void ServiceClock::SetSource(Source source) {
    CurrentSource() = std::move(source);
}
