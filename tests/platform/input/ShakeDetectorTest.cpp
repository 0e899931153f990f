#include <gtest/gtest.h>

#include "platform/input/ShakeDetector.h"

namespace platform {
namespace {

TEST(ShakeDetectorTest, ReportsAShakeOnceUntilThePhoneSettles) {
    ShakeDetector shake;
    // A phone at rest or tilted reads about standard gravity.
    EXPECT_FALSE(shake.Feed(0.0f, 9.8f, 0.0f));
    EXPECT_FALSE(shake.Feed(6.9f, 6.9f, 0.0f));
    // A jerk well beyond gravity is one shake, however long it lasts.
    EXPECT_TRUE(shake.Feed(25.0f, 9.8f, 0.0f));
    EXPECT_FALSE(shake.Feed(-20.0f, 9.8f, 5.0f));
    EXPECT_FALSE(shake.Feed(0.0f, 9.8f, 0.0f));
    // Settled, the next jerk is a new shake; a short drop towards zero is not one.
    EXPECT_TRUE(shake.Feed(0.0f, 30.0f, 0.0f));
    EXPECT_FALSE(shake.Feed(0.0f, 9.8f, 0.0f));
    EXPECT_FALSE(shake.Feed(0.0f, 0.5f, 0.0f));
}

}  // namespace
}  // namespace platform
