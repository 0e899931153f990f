/*
 * Checks the order of the callbacks RewardedVideoSdk makes while a video loads, plays, closes or
 * fails. One Listener component is installed as both the basic and the advanced listener and
 * writes short strings to a single list. Tests load, advance simulated time past the load delay,
 * show, and compare that list with the expected sequence. A parameterised group repeats this with
 * settings that make the load or the show fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsSdkFixture.h"
#include "platform/ads/RewardedVideoSdk.h"

namespace platform {
namespace {

// Records the listener calls in order.
class Listener : public Component,
                 public RewardedVideoListener,
                 public RewardedVideoAdvancedListener {
public:
    // Both listener interfaces write here, so the relative order of basic and advanced callbacks
    // can be checked as one sequence.
    std::vector<std::string> got;
    void VAMPDidReceive(const std::string& id, const std::string&) override {
        got.push_back("receive " + id);
    }
    void VAMPDidFailToLoad(RewardedVideoError e, const std::string&) override {
        got.push_back("failToLoad " + std::string(ToString(e)));
    }
    void VAMPDidFailToShow(RewardedVideoError e, const std::string&) override {
        got.push_back("failToShow " + std::string(ToString(e)));
    }
    void VAMPDidComplete(const std::string&, const std::string&) override {
        got.push_back("complete");
    }
    void VAMPDidClose(const std::string&, const std::string&) override { got.push_back("close"); }
    void VAMPDidExpired(const std::string&) override { got.push_back("expired"); }
    void VAMPLoadStart(const std::string&, const std::string&) override {
        got.push_back("loadStart");
    }
    void VAMPLoadResult(const std::string&, bool success, const std::string&,
                        const std::string&) override {
        got.push_back(success ? "loadResult ok" : "loadResult failed");
    }
};

RewardedVideoSettings Quick() {
    RewardedVideoSettings s;
    s.loadDelaySeconds = 0.25f;
    // The play time sets the waits in the tests: 0.9 s stops just before the end of the video and
    // 1.1 s lies beyond it.
    s.videoSeconds = 1.0f;
    return s;
}

class RewardedVideoSdkTest : public ::testing::Test {
protected:
    explicit RewardedVideoSdkTest(RewardedVideoSettings settings = Quick()) : f(settings) {
        listener = f.engine.CreateObject("Listener")->AddComponent<Listener>();
        // This id is handed back to the listener, hence the expected entry "receive P1".
        f.sdk.Initialize("P1");
        f.sdk.SetBasicListener(listener);
        f.sdk.SetAdvancedListener(listener);
    }
    void LoadOne() {
        f.sdk.Load();
        f.Run(0.3f);
        // Discards the load's own entries so that a test's expectations begin with the show.
        listener->got.clear();
    }

    testing::SdkFixture<RewardedVideoSdk> f;
    Listener* listener = nullptr;
};

TEST_F(RewardedVideoSdkTest, LoadReportsStartThenResultThenReceive) {
    f.sdk.Load();
    EXPECT_TRUE(listener->got.empty()) << "nothing is reported inside the call";
    f.Run(0.3f);
    // The advanced callbacks loadStart and loadResult come before the basic receive.
    EXPECT_EQ(listener->got,
              (std::vector<std::string>{"loadStart", "loadResult ok", "receive P1"}));
    EXPECT_TRUE(f.sdk.IsReady());
}

TEST_F(RewardedVideoSdkTest, WatchingToTheEndReportsCompletionThenClose) {
    LoadOne();
    ASSERT_TRUE(f.sdk.Show());
    f.Run(0.9f);
    EXPECT_TRUE(listener->got.empty());
    // With 0.1 s of the video left the caption still says 1 s, so the remaining time is rounded
    // up.
    EXPECT_EQ(f.sdk.overlay()->caption()->text, "Reward in 1 s");
    // 1.1 s in total passes the end of the video. It closes by itself, with completion reported
    // first.
    f.Run(0.2f);
    EXPECT_EQ(listener->got, (std::vector<std::string>{"complete", "close"}));
    EXPECT_FALSE(f.sdk.IsShowing());
    EXPECT_FALSE(f.sdk.IsReady());
}

TEST_F(RewardedVideoSdkTest, ClosingEarlyReportsOnlyTheClose) {
    LoadOne();
    ASSERT_TRUE(f.sdk.Show());
    f.Run(0.5f);
    f.PressClose();
    // Brings the total to 1.5 s, beyond the video's full length, to show that a closed video does
    // not report completion later.
    f.Run(1.0f);
    EXPECT_EQ(listener->got, std::vector<std::string>{"close"});
}

TEST_F(RewardedVideoSdkTest, ShowWithoutAVideoIsRefused) {
    EXPECT_FALSE(f.sdk.Show());
    LoadOne();
    EXPECT_TRUE(f.sdk.Show());
    EXPECT_FALSE(f.sdk.Show()) << "the one video is already showing";
}

TEST_F(RewardedVideoSdkTest, GoneListenerIsNotCalled) {
    f.sdk.Load();
    // The listener goes while a load is still pending. Its pointer must not be used from here on,
    // so the test goes on to query just the SDK, whose load still has to finish.
    f.engine.Destroy(&listener->gameObject());
    f.Run(0.5f);
    EXPECT_TRUE(f.sdk.IsReady());
}

struct VideoFailure {
    const char* name;
    // A function pointer rather than finished settings; the fixture applies it to a fresh Quick()
    // for each test.
    void (*change)(RewardedVideoSettings&);
    std::vector<std::string> reports;  // after a load and, if one arrived, a show
};

class RewardedVideoFailures : public RewardedVideoSdkTest,
                              public ::testing::WithParamInterface<VideoFailure> {
protected:
    // Static because it runs while the base class is still waiting for its constructor argument,
    // before the fixture exists.
    static RewardedVideoSettings Settings() {
        RewardedVideoSettings s = Quick();
        GetParam().change(s);
        return s;
    }
    RewardedVideoFailures() : RewardedVideoSdkTest(Settings()) {}
};

TEST_P(RewardedVideoFailures, AreReportedWithTheirErrorCode) {
    f.sdk.Load();
    f.Run(0.3f);
    // Failed loads leave nothing ready and skip the show. In the forced show failure the load
    // succeeds and Show still returns true; the failure arrives afterwards through the listener.
    if (f.sdk.IsReady()) {
        EXPECT_TRUE(f.sdk.Show());
    }
    // Twice the length of the video, so a stray completion or close would have time to reach the
    // list.
    f.Run(2.0f);
    EXPECT_EQ(listener->got, GetParam().reports);
    EXPECT_FALSE(f.sdk.IsShowing());
}

// A zero fill rate and a forced load failure must look alike to the listener, both ending in
// NoFill, while being offline has its own code.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedVideoFailures,
    ::testing::Values(VideoFailure{"NoFill",
                                   [](RewardedVideoSettings& s) { s.fillRate = 0.0f; },
                                   {"loadStart", "loadResult failed", "failToLoad NoFill"}},
                      VideoFailure{"ForcedLoadFailure",
                                   [](RewardedVideoSettings& s) { s.forceLoadFailure = true; },
                                   {"loadStart", "loadResult failed", "failToLoad NoFill"}},
                      VideoFailure{"Offline",
                                   [](RewardedVideoSettings& s) { s.needConnection = true; },
                                   {"loadStart", "loadResult failed", "failToLoad NeedConnection"}},
                      VideoFailure{
                          "ForcedShowFailure",
                          [](RewardedVideoSettings& s) { s.forceShowFailure = true; },
                          {"loadStart", "loadResult ok", "receive P1", "failToShow ShowFailed"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
