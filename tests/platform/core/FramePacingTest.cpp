#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using platform::Engine;

namespace {

// A slow device: every frame takes 80 ms (12.5 fps), well past the 50 ms that 12 steps of
// 1/240 s cover. The game must still run in real time; only the frame rate drops.
TEST(FramePacing, SlowFramesKeepGameTimeReal) {
    Engine engine;  // 240 steps per second
    constexpr float kSlowFrame = 0.08f;
    constexpr int kFrames = 30;
    for (int i = 0; i < kFrames; ++i)
        engine.Frame(kSlowFrame);
    const double seconds = kSlowFrame * kFrames;
    EXPECT_NEAR(engine.clock().time, seconds, 1e-4);
    EXPECT_NEAR(static_cast<double>(engine.clock().fixedSteps), seconds * 240.0, 1.0);
}

// A stall longer than maxDeltaTime (a debugger pause, a window drag) is cut to it, and the
// steps run for it stay within the step cap.
TEST(FramePacing, AStallCountsAsTheLongestFrame) {
    Engine engine;
    engine.Frame(2.0f);
    EXPECT_NEAR(engine.clock().time, engine.settings().maxDeltaTime, 1e-6);
    EXPECT_EQ(engine.clock().fixedSteps, engine.settings().maxFixedStepsPerFrame);
    EXPECT_GE(engine.settings().maxFixedStepsPerFrame * engine.settings().fixedDeltaTime,
              engine.settings().maxDeltaTime - 1e-6f);
}

}  // namespace
