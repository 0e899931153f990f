/*
 * Checks how the advert manager picks between its window and full-screen slots, loads adverts and
 * answers callers. The tests drive simulated time through the fixture: they run frames until an
 * advert is loaded, request a show, run one more frame and press close, then compare the recorded
 * answers. Timing matters throughout, since the slot polls once a second and a load takes 0.25 s,
 * so the run lengths are chosen to fall just after the event under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsFixture.h"

namespace {

using ads_testing::AdsFixture;
using Dovu3::ADG::ADGManager;
using Mode = ADGManager::InterstitialMode;

class ADGManagerTest : public ::testing::Test {
protected:
    // The window slot is initialised at start; it is callable at its second check (1 s) and
    // has an advert 0.25 s later.
    void StartAndLoad() {
        f.Run(1.5f);
        // A failed ASSERT leaves only this helper; the calling test still carries on.
        ASSERT_TRUE(f.interstitials.IsLoaded());
    }
    // Must stay above manager, whose initialiser calls f.MakeManager(), as members are built in
    // declaration order.
    ads_testing::AdsFixture f;
    ADGManager* manager = f.MakeManager();
    std::vector<std::string> answers;
    // Prefixes each answer with the request's name, giving entries such as "second:closed", so one
    // list shows who was answered and in what order.
    Dovu3::ADG::AdCallback Record(const std::string& who) {
        return [this, who](const std::string& text) { answers.push_back(who + ":" + text); };
    }
};

TEST_F(ADGManagerTest, StartsInWindowModeWithOnlyTheWindowSlotInitialised) {
    f.engine.Frame(ads_testing::kFrame);
    EXPECT_EQ(manager->interstitialMode(), Mode::Window);
    EXPECT_EQ(ADGManager::Instance(), manager);
    EXPECT_EQ(f.interstitials.messageObjectName(), "ADGWindowInterstitial");
}

TEST_F(ADGManagerTest, FullScreenRequestInWindowModeIsDroppedAndNeverAnswered) {
    StartAndLoad();
    manager->ShowFullScreenInterstitial(Record("full"), true);
    f.Run(2.0f);
    EXPECT_FALSE(f.interstitials.IsShowing());
    EXPECT_TRUE(answers.empty());
    // The true passed for the mode change has no effect either when the request is dropped.
    EXPECT_EQ(manager->interstitialMode(), Mode::Window);
}

TEST_F(ADGManagerTest, WindowAdvertWithModeChangeSwitchesSlotsBeforeAnswering) {
    StartAndLoad();
    Mode modeSeen = Mode::Window;
    std::string sdkTarget;
    manager->ShowWindowInterstitial(
        [&](const std::string& text) {
            answers.push_back(text);
            // Read inside the callback, because a check made after PressClose could not tell
            // whether the switch came before or after the answer.
            modeSeen = manager->interstitialMode();
            sdkTarget = f.interstitials.messageObjectName();
        },
        true);
    f.engine.Frame(ads_testing::kFrame);
    ASSERT_TRUE(f.interstitials.IsShowing());
    f.PressClose();
    EXPECT_EQ(answers, std::vector<std::string>{"closed"});
    EXPECT_EQ(modeSeen, Mode::FullScreen);
    EXPECT_EQ(sdkTarget, "ADGFullScreenInterstitial");
    // The full-screen slot's own wait loads an advert once the SDK can be called again.
    f.Run(1.5f);
    EXPECT_TRUE(f.interstitials.IsLoaded());
    manager->ShowFullScreenInterstitial(Record("full"), false);
    f.engine.Frame(ads_testing::kFrame);
    f.PressClose();
    EXPECT_EQ(answers.back(), "full:closed");
    EXPECT_EQ(manager->interstitialMode(), Mode::FullScreen);
}

TEST_F(ADGManagerTest, TwoShowsBeforeACloseAnswerOnlyTheSecondOnce) {
    StartAndLoad();
    manager->ShowWindowInterstitial(Record("first"), false);
    manager->ShowWindowInterstitial(Record("second"), false);
    f.engine.Frame(ads_testing::kFrame);
    f.PressClose();
    // The extra second would reveal a late answer to the first request or a repeated one to the
    // second.
    f.Run(1.0f);
    EXPECT_EQ(answers, std::vector<std::string>{"second:closed"});
}

TEST_F(ADGManagerTest, ClosedAdvertIsReplacedByANewLoad) {
    StartAndLoad();
    manager->ShowWindowInterstitial(nullptr, false);
    f.engine.Frame(ads_testing::kFrame);
    f.PressClose();
    EXPECT_FALSE(f.interstitials.IsLoaded());
    // Just over the 0.25 s that a load takes.
    f.Run(0.3f);
    EXPECT_TRUE(f.interstitials.IsLoaded());
}

TEST_F(ADGManagerTest, SecondManagerDestroysItselfAndInstanceKeepsTheFirst) {
    f.engine.Frame(ads_testing::kFrame);
    ADGManager* second = f.MakeManager();
    // The Ref tests false once its object is destroyed, whereas the raw pointer would dangle.
    platform::Ref<ADGManager> secondRef(second);
    f.engine.Frame(ads_testing::kFrame);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(ADGManager::Instance(), manager);
}

TEST(ADGManagerWithoutVideo, ShowRewardedVideoReturnsFalseWithoutAnswering) {
    AdsFixture f;
    ADGManager* manager = f.MakeManager(false);
    f.Run(1.0f);
    bool called = false;
    // The return value is the only signal here, so a caller that waits for the callback would wait
    // forever.
    EXPECT_FALSE(manager->ShowRewardedVideo([&](const std::string&) { called = true; }));
    f.Run(1.0f);
    EXPECT_FALSE(called);
}

TEST(ADGInterstitialWait, GivesUpAfterTenChecksWithoutLoading) {
    platform::AdsConfig config = ads_testing::QuickConfig();
    // Later than the last check at 9 s, so by 12 s the SDK can be called but nobody asks it to
    // load.
    config.interstitial.startupDelaySeconds = 10.5f;
    AdsFixture f(config);
    f.MakeManager();
    f.Run(12.0f);
    EXPECT_TRUE(f.interstitials.CanCallInterstitial());
    EXPECT_FALSE(f.interstitials.IsLoaded()) << "checks at 0..9 s all failed; nothing retries";
}

TEST(ADGInterstitialWait, LoadsAtTheLastCheck) {
    platform::AdsConfig config = ads_testing::QuickConfig();
    // The check at 8 s comes too early and the one at 9 s succeeds; the advert arrives at about
    // 9.25 s, before the run ends.
    config.interstitial.startupDelaySeconds = 8.5f;
    AdsFixture f(config);
    f.MakeManager();
    f.Run(9.5f);
    EXPECT_TRUE(f.interstitials.IsLoaded());
}

TEST(ADGInterstitialFailures, FailedReceiveIsAnsweredByAnImmediateNewLoad) {
    platform::AdsConfig config = ads_testing::QuickConfig();
    // No request is filled, so each load fails.
    config.interstitial.fillRate = 0.0f;
    config.interstitial.errorLimit = 4;
    AdsFixture f(config);
    f.MakeManager();
    // First load at 1 s, failing 0.25 s later and asked again at once, four times in all: the
    // fourth failure is the SDK's error limit, after which nothing more is loaded.
    f.Run(1.3f);
    EXPECT_TRUE(f.interstitials.IsLoading());
    // The failures fall at about 1.25, 1.5, 1.75 and 2 s, so all four are over by 2.3 s.
    f.Run(1.0f);
    EXPECT_FALSE(f.interstitials.IsLoading());
    EXPECT_FALSE(f.interstitials.IsLoaded());
}

}  // namespace
