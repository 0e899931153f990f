#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/render/FramePacer.h"
#include "platform/render/QualityGovernor.h"
#include "platform/render/RenderQuality.h"

using namespace platform;

namespace {

TEST(RenderQuality, TierFollowsTheDriverAndTheCores) {
    struct Case {
        bool software;
        int cores;
        RenderQuality expected;
    };
    for (const Case& c :
         {Case{false, 1, RenderQuality::High}, Case{false, 8, RenderQuality::High},
          Case{true, 1, RenderQuality::Low}, Case{true, 4, RenderQuality::Low},
          Case{true, 8, RenderQuality::Medium}, Case{true, 16, RenderQuality::Medium}}) {
        EXPECT_EQ(ChooseQuality(c.software, c.cores), c.expected)
            << (c.software ? "software, " : "GPU, ") << c.cores << " cores";
    }
}

TEST(RenderQuality, LighterTiersDrawLess) {
    const QualityProfile high = ProfileFor(RenderQuality::High, true);
    const QualityProfile medium = ProfileFor(RenderQuality::Medium, true);
    const QualityProfile low = ProfileFor(RenderQuality::Low, true);
    EXPECT_EQ(high.maxScenePixels, 0);
    EXPECT_TRUE(high.pointLightsPerPixel);
    EXPECT_EQ(high.shadowTaps, 4);
    EXPECT_EQ(medium.maxScenePixels, 540 * 960);
    EXPECT_FALSE(medium.pointLightsPerPixel);
    EXPECT_EQ(medium.shadowTaps, 1);
    EXPECT_FALSE(medium.lightingPerVertex);
    EXPECT_TRUE(low.lightingPerVertex);
    EXPECT_LT(low.maxScenePixels, medium.maxScenePixels);
    EXPECT_GT(low.maxScenePixels, 0);
    EXPECT_EQ(low.msaaSamples, 0);
    EXPECT_EQ(low.shadowMapSize, 0);
    EXPECT_GT(medium.shadowMapSize, 0);
    // A GPU draws every tier at the output size but the low one, and anti-aliases the top one.
    EXPECT_EQ(ProfileFor(RenderQuality::Medium, false).maxScenePixels, 0);
    EXPECT_EQ(ProfileFor(RenderQuality::High, false).msaaSamples, 4);
    EXPECT_EQ(ProfileFor(RenderQuality::High, false).shadowMapSize, 2048);
}

TEST(RenderQuality, NamesRoundTripAndAutoMeansNoTier) {
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High})
        EXPECT_EQ(ParseRenderQuality(RenderQualityName(q)), q);
    EXPECT_FALSE(ParseRenderQuality("auto").has_value());
    EXPECT_THROW(ParseRenderQuality("ultra"), std::invalid_argument);
    EXPECT_EQ(Lighter(RenderQuality::High), RenderQuality::Medium);
    EXPECT_EQ(Lighter(RenderQuality::Medium), RenderQuality::Low);
    EXPECT_EQ(Lighter(RenderQuality::Low), RenderQuality::Low);
}

TEST(RenderQuality, SceneSizeKeepsTheAspectWithinThePixelBudget) {
    struct Case {
        int width, height, maxPixels, expectedWidth, expectedHeight;
    };
    for (const Case& c :
         {Case{1080, 1920, 540 * 960, 540, 960}, Case{540, 960, 540 * 960, 540, 960},
          Case{270, 480, 540 * 960, 270, 480}, Case{1080, 1920, 0, 1080, 1920},
          Case{720, 1280, 405 * 720, 405, 720}, Case{1920, 1080, 540 * 960, 960, 540}}) {
        const SceneSize s = SceneSizeFor(c.width, c.height, c.maxPixels);
        EXPECT_EQ(s.width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(s.height, c.expectedHeight) << c.width << "x" << c.height;
    }
}

TEST(QualityGovernor, LowersOnlyAfterAWholeWindowOfSlowFrames) {
    constexpr double kTarget = 1.0 / 60.0;
    QualityGovernor governor;
    // Fast frames with one long hitch (a scene load): no change.
    for (int i = 0; i < 3 * QualityGovernor::kWindowFrames; ++i)
        EXPECT_FALSE(governor.Observe(i == 10 ? 2.0 : kTarget, kTarget));
    // Frames at 30 fps: one "lower" at the end of the window, then again only a window later.
    int lowered = 0;
    for (int i = 0; i < QualityGovernor::kWindowFrames; ++i)
        lowered += governor.Observe(2.0 * kTarget, kTarget) ? 1 : 0;
    EXPECT_EQ(lowered, 1);
    for (int i = 0; i + 1 < QualityGovernor::kWindowFrames; ++i)
        EXPECT_FALSE(governor.Observe(2.0 * kTarget, kTarget));
    EXPECT_TRUE(governor.Observe(2.0 * kTarget, kTarget));
}

TEST(FramePacer, SpacesFramesAtTheTargetRateAndNeverCatchesUp) {
    FramePacer pacer;
    constexpr double kInterval = 1.0 / 30.0;
    EXPECT_DOUBLE_EQ(pacer.WaitBefore(10.0, 30), 0.0);  // the first frame shows at once
    // A fast frame waits until it is due.
    EXPECT_NEAR(pacer.WaitBefore(10.01, 30), kInterval - 0.01, 1e-9);
    // The next one is due one interval after the previous was due, not after it finished.
    EXPECT_NEAR(pacer.WaitBefore(10.0 + kInterval + 0.005, 30), kInterval - 0.005, 1e-9);
    // A slow frame (0.2 s) shows at once, and the schedule restarts from it: no burst of short
    // frames to make up for it.
    EXPECT_DOUBLE_EQ(pacer.WaitBefore(10.4, 30), 0.0);
    EXPECT_NEAR(pacer.WaitBefore(10.41, 30), kInterval - 0.01, 1e-9);
    // No target: never waits.
    EXPECT_DOUBLE_EQ(pacer.WaitBefore(10.42, 0), 0.0);
}

}  // namespace
