/*
 * Runs an FPSDiplay at 60 and then 30 frames per second to check its count, then draws it once to
 * inspect the quad.
 */
#include <gtest/gtest.h>

#include "game/FPSDiplay.h"
#include "platform/core/DrawList2D.h"
#include "platform/core/Engine.h"

namespace {

TEST(FPSDiplayTest, ShowsTheFramesOfTheLastSecondInItsRectangle) {
    platform::Engine engine;
    auto* fps = engine.CreateObject("FPS")->AddComponent<FPSDiplay>();
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(fps->Label(), "0 FPS");
    for (int i = 0; i < 60; ++i)
        engine.Frame(1.0f / 60.0f);
    EXPECT_NEAR(fps->Shown(), 61, 1);
    // These frames last one second together, enough to push the faster ones out of the count.
    for (int i = 0; i < 30; ++i)
        engine.Frame(1.0f / 30.0f);
    EXPECT_NEAR(fps->Shown(), 30, 1);
    EXPECT_EQ(fps->Label(), std::to_string(fps->Shown()) + " FPS");

    // Emptied first, so that the single quad comes from this call.
    platform::ScreenDrawList().Clear();
    fps->LateUpdate();
    ASSERT_EQ(platform::ScreenDrawList().quads.size(), 1u);
    const platform::Quad2D& quad = platform::ScreenDrawList().quads.front();
    EXPECT_EQ(quad.min, platform::Vector2(50.0f, 20.0f));
    EXPECT_LE(quad.max.x, 200.0f);
    EXPECT_LE(quad.max.y, 70.0f);
    EXPECT_NE(quad.image, nullptr);
    platform::ScreenDrawList().Clear();
}

}  // namespace
