/*
 * Checks that DateTimeText turns several spellings of a date into one UTC instant, refuses
 * malformed text, and writes an instant back as ISO 8601.
 */
#include "service/DateTimeText.h"

#include <gtest/gtest.h>

#include "ServiceWorld.h"

namespace {

using testing_support::Utc;

TEST(DateTimeTextTest, ReadsDatesTimesAndZones) {
    using std::chrono::milliseconds;
    struct Case {
        const char* text;
        ServiceClock::TimePoint expected;
    };
    // A text without a zone is read as UTC. An offset is subtracted: 19:00 at +09:00 and 05:30 at
    // -0430 are both 10:00 UTC.
    for (const Case& c : {
             Case{"2024-05-03T10:00:00Z", Utc(2024, 5, 3, 10)},
             Case{"2024-05-03T10:00:00", Utc(2024, 5, 3, 10)},
             Case{"2024-05-03 10:00", Utc(2024, 5, 3, 10)},
             Case{"2024/05/03 10:00:00", Utc(2024, 5, 3, 10)},
             Case{"2024-05-03", Utc(2024, 5, 3)},
             Case{"2024-05-03T19:00:00+09:00", Utc(2024, 5, 3, 10)},
             Case{"2024-05-03T05:30:00-0430", Utc(2024, 5, 3, 10)},
             Case{"2024-05-03T10:00:00.250Z", Utc(2024, 5, 3, 10) + milliseconds(250)},
             Case{"2024-05-03T10:00:00.123456+00:00",
                  Utc(2024, 5, 3, 10) + std::chrono::microseconds(123456)},
             Case{"2024-02-29T00:00:00Z", Utc(2024, 2, 29)},
         }) {
        auto parsed = DateTimeText::Parse(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST(DateTimeTextTest, RefusesWhatIsNotADateAndTime) {
    // Besides plain nonsense, this covers 29 February in a year without one, trailing characters,
    // an hour without minutes, and one-digit months or offsets.
    for (const char* text :
         {"", "yesterday", "2024-13-01", "2023-02-29", "2024-05-03T25:00:00Z",
          "2024-05-03T10:00:00Zjunk", "2024-05-03T10", "2024-5-3", "2024-05-03T10:00:00+9"}) {
        EXPECT_FALSE(DateTimeText::Parse(text).has_value()) << text;
    }
}

TEST(DateTimeTextTest, FormatsUtcAsIso8601) {
    EXPECT_EQ(DateTimeText::FormatUtc(Utc(2024, 5, 3, 15, 7) + std::chrono::seconds(9)),
              "2024-05-03T15:07:09Z");
}

}  // namespace
