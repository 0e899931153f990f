/*
 * Converts between date texts and UTC time points. Parse moves one Scanner from left to right
 * through the date, an optional clock and an optional zone, and ReadClock and ReadZone continue at
 * the position the previous step left. A step that does not match returns nullopt, which ends
 * Parse. ReadZone succeeds only at the end of the text, so trailing characters make the whole text
 * unreadable.
 */
#include "service/DateTimeText.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

// A cursor over the text that reads fixed-width numbers and separators.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool AtEnd() const { return at_ == text_.size(); }
    // The '\0' at the end lets Take and Fraction stop there without a bounds check of their own.
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    bool Take(char c) {
        if (Peek() != c)
            return false;
        ++at_;
        return true;
    }
    bool TakeAny(std::string_view chars) {
        if (AtEnd() || chars.find(text_[at_]) == std::string_view::npos)
            return false;
        ++at_;
        return true;
    }
    // Reads exactly `count` digits or nothing: the position moves only after all of them passed.
    // Numbers therefore need their leading zeros, and "2024-5-3" is refused.
    std::optional<int> Digits(std::size_t count) {
        if (at_ + count > text_.size())
            return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            char c = text_[at_ + i];
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        at_ += count;
        return value;
    }
    // Fraction digits after a '.', as nanoseconds (extra digits are ignored).
    long long Fraction() {
        long long nanos = 0;
        // The first digit is worth 100,000,000 ns, so "123" gives 123,000,000. After nine digits
        // the scale is 0 and further digits add nothing.
        long long scale = 100000000;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            nanos += (text_[at_++] - '0') * scale;
            scale /= 10;
        }
        return nanos;
    }

private:
    // A view, not a copy, so the text must outlive the Scanner.
    std::string_view text_;
    std::size_t at_ = 0;
};

struct Clock {
    int hour = 0;
    int minute = 0;
    int second = 0;
    long long nanos = 0;
};

std::optional<Clock> ReadClock(Scanner& in) {
    Clock clock;
    auto hour = in.Digits(2);
    if (!hour || !in.Take(':'))
        return std::nullopt;
    auto minute = in.Digits(2);
    if (!minute)
        return std::nullopt;
    clock.hour = *hour;
    clock.minute = *minute;
    // Seconds are optional, but a second colon must be followed by two digits.
    if (in.Take(':')) {
        auto second = in.Digits(2);
        if (!second)
            return std::nullopt;
        clock.second = *second;
        if (in.Take('.') || in.Take(','))
            clock.nanos = in.Fraction();
    }
    // Second 60 is let through for leap seconds; the later addition carries 23:59:60 into 00:00:00
    // of the next day.
    if (clock.hour > 23 || clock.minute > 59 || clock.second > 60)
        return std::nullopt;
    return clock;
}

// Offset east of UTC in minutes; no zone means UTC.
std::optional<int> ReadZone(Scanner& in) {
    if (in.AtEnd())
        return 0;
    if (in.Take('Z') || in.Take('z'))
        return in.AtEnd() ? std::optional<int>(0) : std::nullopt;
    char sign = in.Peek();
    if (!in.TakeAny("+-"))
        return std::nullopt;
    auto hours = in.Digits(2);
    if (!hours)
        return std::nullopt;
    in.Take(':');
    // "+09" alone means zero minutes. Unreadable minutes become -1, which the next check refuses.
    int minutes = in.AtEnd() ? 0 : in.Digits(2).value_or(-1);
    if (minutes < 0 || minutes > 59 || *hours > 23 || !in.AtEnd())
        return std::nullopt;
    // "-0530" gives 5 * 60 + 30 = 330, returned as -330.
    int offset = *hours * 60 + minutes;
    return sign == '-' ? -offset : offset;
}

}  // namespace

std::optional<ServiceClock::TimePoint> DateTimeText::Parse(std::string_view text) {
    using namespace std::chrono;
    Scanner in(text);
    auto year = in.Digits(4);
    if (!year || !in.TakeAny("-/"))
        return std::nullopt;
    auto month = in.Digits(2);
    if (!month || !in.TakeAny("-/"))
        return std::nullopt;
    auto day = in.Digits(2);
    if (!day)
        return std::nullopt;
    year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                        std::chrono::day(static_cast<unsigned>(*day))};
    // The digits alone allow month 13 or 30 February; ok() refuses them.
    if (!date.ok())
        return std::nullopt;
    Clock clock;
    // The set holds 'T', a space and 't'. Without one of them the zone is read at once, so
    // "2024-05-03+09:00" means midnight in that zone.
    if (in.TakeAny("T t")) {
        auto read = ReadClock(in);
        if (!read)
            return std::nullopt;
        clock = *read;
    }
    auto zone = ReadZone(in);
    if (!zone)
        return std::nullopt;
    // The offset is subtracted because it counts east of UTC: 10:00 at +09:00 is 01:00 UTC.
    auto when = sys_days(date) + hours(clock.hour) + minutes(clock.minute) + seconds(clock.second) +
                nanoseconds(clock.nanos) - minutes(*zone);
    return time_point_cast<system_clock::duration>(when);
}

std::string DateTimeText::FormatUtc(ServiceClock::TimePoint when) {
    using namespace std::chrono;
    // Rounding down, not toward zero, keeps the time of day from going negative before 1970.
    auto day = floor<days>(when);
    year_month_day date{day};
    hh_mm_ss<seconds> time{floor<seconds>(when - day)};
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}
