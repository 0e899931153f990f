/*
 * Drives the rewarded-video slot and the ADGEvent object against the desktop video SDK, one frame
 * at a time, and checks which answer each show request gets and when. SetUp builds the manager and
 * runs 0.3 s, longer than the 0.25 s load delay, so a test starts with a video ready unless its
 * settings prevent that. Callbacks made by Record append to one shared list, which shows both who
 * was answered and how often. Variant fixtures pass changed settings up through the constructor,
 * because AdsFixture hands them to the SDKs while it is being built.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsFixture.h"
#include "ads/ADGEvent.h"

namespace {

using ads_testing::AdsFixture;
using ads_testing::kFrame;
using Dovu3::ADG::ADGManager;
using Dovu3::ADG::ADGRewardedVideo;

// Takes a plain function pointer, so only lambdas that capture nothing can be passed.
platform::AdsConfig WithVideo(void (*change)(platform::RewardedVideoSettings&)) {
    platform::AdsConfig config = ads_testing::QuickConfig();
    change(config.rewardedVideo);
    return config;
}

class ADGRewardedVideoTest : public ::testing::Test {
protected:
    explicit ADGRewardedVideoTest(const platform::AdsConfig& config = ads_testing::QuickConfig())
        : f(config) {}
    void SetUp() override {
        manager = f.MakeManager();
        f.Run(0.3f);
    }
    // The tag keeps apart the answers of several requests: an empty answer to Record("watch") is
    // stored as "watch:", a refusal as "watch:Video is not loaded".
    Dovu3::ADG::AdCallback Record(const std::string& who) {
        return [this, who](const std::string& text) { answers.push_back(who + ":" + text); };
    }
    ADGRewardedVideo* video() const { return manager->rewardedVideo.get(); }

    AdsFixture f;
    ADGManager* manager = nullptr;
    std::vector<std::string> answers;
};

TEST_F(ADGRewardedVideoTest, SecondShowWithOneLoadedVideoIsAnsweredAtOnce) {
    ASSERT_TRUE(video()->IsLoaded());
    EXPECT_TRUE(manager->ShowRewardedVideo(Record("first")));
    EXPECT_FALSE(video()->IsLoaded());
    // No frame runs between the two requests, so the refusal has to arrive inside this call. The
    // first request is still unanswered, which is why its tag is missing below.
    EXPECT_FALSE(manager->ShowRewardedVideo(Record("second")));
    EXPECT_EQ(answers, std::vector<std::string>{"second:Video is not loaded"});
}

TEST_F(ADGRewardedVideoTest, WatchedVideoAnswersEmptyOnceAndTheCloseLoadsTheNext) {
    ASSERT_TRUE(manager->ShowRewardedVideo(Record("watch")));
    // 1.2 s covers the 1 s video but is too short for the next 0.25 s load to be taken for
    // granted; the further 0.3 s below gives that load its time.
    f.Run(1.2f);
    EXPECT_EQ(answers, std::vector<std::string>{"watch:"});
    EXPECT_FALSE(f.videos.IsShowing());
    f.Run(0.3f);
    EXPECT_TRUE(video()->IsLoaded());
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(ADGRewardedVideoTest, CloseWithoutCompletionAnswersNothingAndTheNextRequestReplacesIt) {
    ASSERT_TRUE(manager->ShowRewardedVideo(Record("skipped")));
    // Half of the 1 s video has played, so the close comes before completion.
    f.Run(0.5f);
    f.PressClose();
    EXPECT_TRUE(answers.empty());
    f.Run(0.3f);
    ASSERT_TRUE(manager->ShowRewardedVideo(Record("watched")));
    f.Run(1.2f);
    // A single entry shows that the skipped request's callback was dropped when the new one took
    // its place, not answered late.
    EXPECT_EQ(answers, std::vector<std::string>{"watched:"});
}

class ADGRewardedVideoNoFill : public ADGRewardedVideoTest {
protected:
    ADGRewardedVideoNoFill()
        : ADGRewardedVideoTest(
              WithVideo([](platform::RewardedVideoSettings& s) { s.fillRate = 0.0f; })) {}
};

TEST_F(ADGRewardedVideoNoFill, EveryRequestAfterAFailedLoadIsNotLoadedAndNothingRetries) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(manager->ShowRewardedVideo(Record("try")));
        f.Run(2.0f);
    }
    // The parentheses select the count-and-value constructor: three equal entries, one for each
    // request.
    EXPECT_EQ(answers, std::vector<std::string>(3, "try:Video is not loaded"));
    EXPECT_FALSE(f.videos.IsReady());
}

class ADGRewardedVideoShowFailure : public ADGRewardedVideoTest {
protected:
    ADGRewardedVideoShowFailure()
        : ADGRewardedVideoTest(
              WithVideo([](platform::RewardedVideoSettings& s) { s.forceShowFailure = true; })) {}
};

TEST_F(ADGRewardedVideoShowFailure, AnswersAFailureTextNamingTheErrorAndThePlacement) {
    // The request is accepted because a video is loaded; the failure only comes back through the
    // callback, within the next 0.1 s.
    ASSERT_TRUE(manager->ShowRewardedVideo(Record("fail")));
    f.Run(0.1f);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0],
              "fail:Rewarded video failed - VAMPDidFailToShow error: ShowFailed(4), "
              "placementId: 59756");
}

TEST(ADGEventTest, StartsBothSdksAndASecondOneDestroysItself) {
    AdsFixture f;
    using Dovu3::ADGEvent::ADGEvent;
    ADGEvent* first = f.engine.CreateObject("ADGEvent")->AddComponent<ADGEvent>();
    f.engine.Frame(kFrame);
    EXPECT_TRUE(f.interstitials.IsInitialised());
    EXPECT_EQ(f.interstitials.messageObjectName(), "ADGEvent");
    f.Run(0.3f);
    EXPECT_TRUE(f.videos.IsReady());

    // The Ref turns false once its component is destroyed, where a raw pointer would be left
    // dangling.
    platform::Ref<ADGEvent> second(f.engine.CreateObject("ADGEvent")->AddComponent<ADGEvent>());
    f.engine.Frame(kFrame);
    EXPECT_FALSE(second);
    EXPECT_EQ(ADGEvent::Instance(), first);
}

TEST(ADGEventTest, WatchedVideoAnswersEmptyAndTheCloseLoadsAgain) {
    AdsFixture f;
    auto* event = f.engine.CreateObject("ADGEvent")->AddComponent<Dovu3::ADGEvent::ADGEvent>();
    f.Run(0.3f);
    std::vector<std::string> answers;
    ASSERT_TRUE(event->ShowRewardVideo([&](const std::string& t) { answers.push_back(t); }));
    f.Run(1.2f);
    // This is a list holding one empty string, not an empty list, so the check fails if no answer
    // came.
    EXPECT_EQ(answers, std::vector<std::string>{""});
    f.Run(0.3f);
    EXPECT_TRUE(f.videos.IsReady());
}

}  // namespace
