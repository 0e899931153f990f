/*
 * Steps a fade panel and a turning wait indicator through an engine at a fixed 1/60 s per frame,
 * so the results do not depend on real time. The fader tests share one object holding an image and
 * the fader: each starts a fade, runs simulated time, then reads the image's alpha and the
 * object's active flag.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "service/UIFaderPanel.h"
#include "ui/UIWaitingCircle.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class FaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::GameObject* object = engine.CreateObject("Fader");
        image = object->AddComponent<platform::Image>();
        // Opaque before the fader is added, so the zero alpha in StartsClear must come from the
        // fader.
        image->color = platform::Color(0.1f, 0.2f, 0.3f, 1.0f);
        fader = object->AddComponent<UIFaderPanel>();
    }
    void Seconds(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so 0.25 s gives 15 even if the division lands
        // just below it.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
            engine.Frame(kFrame);
    }
    float Alpha() const { return image->color.a; }
    bool Shown() const { return fader->gameObject().activeSelf(); }

    platform::Engine engine;
    platform::Image* image = nullptr;
    UIFaderPanel* fader = nullptr;
};

TEST_F(FaderTest, StartsClear) {
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(FaderTest, FadeInRevealsTheScreenThenHidesThePanel) {
    fader->FadeIn(1.0f);
    Seconds(0.5f);
    EXPECT_NEAR(Alpha(), 0.5f, 0.05f);
    EXPECT_TRUE(Shown());
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(Shown());
    // Only the opacity fades; the panel keeps its colour.
    EXPECT_FLOAT_EQ(image->color.r, 0.1f);
}

TEST_F(FaderTest, FadeOutDuringFadeInRunsFromClearToOpaque) {
    fader->FadeIn(1.0f);
    Seconds(0.3f);
    fader->FadeOut(0.5f);
    Seconds(1.0f / 60.0f);
    EXPECT_LT(Alpha(), 0.1f);
    // With the frame above this makes 16 frames, 0.267 s of a 0.5 s fade: about 0.53, within the
    // tolerance.
    Seconds(0.25f);
    EXPECT_NEAR(Alpha(), 0.5f, 0.06f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FALSE(Shown());
}

TEST_F(FaderTest, FadeFromAHiddenPanelShowsItFirst) {
    fader->gameObject().SetActive(false);
    fader->FadeOut(0.2f);
    EXPECT_TRUE(Shown());
    Seconds(0.1f);
    EXPECT_GT(Alpha(), 0.2f);
}

TEST(WaitingCircleTest, TurnsOncePerSecondAboutTheScreenAxis) {
    platform::Engine engine;
    auto* circle = engine.CreateObject("Circle")->AddComponent<UIWaitingCircle>();
    // Fifteen frames are a quarter of a second, hence 90 degrees.
    for (int i = 0; i < 15; ++i)
        engine.Frame(kFrame);
    const platform::Vector3 euler = circle->transform().localEulerAngles();
    EXPECT_NEAR(std::abs(euler.z), 90.0f, 0.5f);
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 0.0f, 1e-3f);
}

}  // namespace
