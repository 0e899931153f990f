/*
 * Pins the order in which DeferredCalls runs its callbacks as time advances, including when a
 * callback schedules or cancels calls itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ads/DeferredCalls.h"

namespace platform {
namespace {

TEST(DeferredCalls, RunInDueOrderAndNeverInsideTheSchedulingAdvance) {
    DeferredCalls calls;
    std::string order;
    calls.After(0.5f, [&] { order += "b"; });
    calls.After(0.2f, [&] {
        order += "a";
        calls.After(0.0f, [&] { order += "c"; });
    });
    calls.After(0.5f, [&] { order += "B"; });
    calls.Advance(0.1f);
    EXPECT_EQ(order, "");
    // Total time is now 0.6 s, past 0.2 and 0.5, so a, b and B run; c, scheduled during this
    // advance, waits despite its zero delay.
    calls.Advance(0.5f);
    EXPECT_EQ(order, "abB");
    calls.Advance(0.0f);
    EXPECT_EQ(order, "abBc");
    EXPECT_TRUE(calls.Empty());
}

TEST(DeferredCalls, CancelInsideACallDropsTheRestOfTheBatch) {
    DeferredCalls calls;
    int runs = 0;
    calls.After(0.0f, [&] {
        ++runs;
        calls.Cancel();
    });
    calls.After(0.0f, [&] { ++runs; });
    calls.Advance(0.0f);
    calls.Advance(1.0f);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace platform
