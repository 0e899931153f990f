/*
 * Runs the start-up object through its whole timeline with fixed frames: a wait on the white logo,
 * a fade to black, then the load of the game scene. The logo's colour and the active scene name
 * are sampled at about 0.9, 1.5 and 2.1 seconds. By the first sample the encryption keys must be
 * loaded too.
 */
#include <gtest/gtest.h>

#include "ScratchAssets.h"
#include "game/EncryptPrefs.h"
#include "game/StartUp.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A scratch assets folder whose "Ingame" scene is empty; the real key-set settings are linked.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlayerPrefs::OpenInMemory();
        assets.Link("config");
        assets.WriteScene("Ingame");

        platform::GameObject* object = engine.CreateObject("StartUp");
        logo = engine.CreateObject("Logo", object)->AddComponent<platform::Image>();
        // The component is added while its object is off, so it has its logo before it starts.
        object->SetActive(false);
        startUp = object->AddComponent<StartUp>();
        startUp->Logo = logo;
        // Starting from 30 proves that the later 60 was set by the start-up code.
        platform::Time::SetTargetFrameRate(30);
        object->SetActive(true);
    }
    void Seconds(float seconds) {
        // Adding a half rounds to the nearest whole frame, so 0.9 s gives 54 frames.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
            engine.Frame(kFrame);
    }

    platform::Engine engine;
    ScratchAssets assets{"startup-test-assets"};
    platform::Image* logo = nullptr;
    StartUp* startUp = nullptr;
};

TEST_F(StartUpTest, FadesTheLogoToBlackThenLoadsTheGame) {
    EXPECT_EQ(platform::Time::targetFrameRate(), 60);
    Seconds(0.9f);
    EXPECT_TRUE(EncryptPrefs::HasKeys());
    EXPECT_EQ(logo->color, platform::Color(1.0f));
    // At 1.5 s the fade is about half done. Alpha stays at 1, so the logo darkens and does not
    // turn transparent.
    Seconds(0.6f);
    EXPECT_NEAR(logo->color.r, 0.5f, 0.06f);
    EXPECT_FLOAT_EQ(logo->color.a, 1.0f);
    EXPECT_EQ(engine.ActiveSceneName(), "");
    Seconds(0.6f);
    EXPECT_EQ(engine.ActiveSceneName(), "Ingame");
}

}  // namespace
