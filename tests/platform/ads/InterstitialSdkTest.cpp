/*
 * Drives InterstitialSdk through simulated time and compares the messages it sends with an
 * expected list. The fixture creates an object named Slot whose MessageLog component turns
 * incoming messages into strings, and points the SDK at that object. Tests then initialise, wait
 * out the start-up delay, load, wait out the load delay and show, checking the log and the SDK's
 * state between steps. A parameterised group sends failing settings through the same fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsSdkFixture.h"
#include "platform/ads/InterstitialSdk.h"
#include "platform/ads/SdkMessages.h"
#include "platform/ui/UiInput.h"

namespace platform {
namespace {

// Records every SDK message it receives as "Name:text".
class MessageLog : public Component {
public:
    std::vector<std::string> got;
    void Receive(const std::string& name, const std::string& text) {
        got.push_back(name + ":" + text);
    }
    void ReceiveAd(const std::string& t) { Receive("ReceiveAd", t); }
    void Failed(const std::string& t) { Receive("Failed", t); }
    void Exceed(const std::string& t) { Receive("Exceed", t); }
    void NeedConnection(const std::string& t) { Receive("NeedConnection", t); }
    void Close(const std::string& t) { Receive("Close", t); }
};

// The Run lengths in the tests are picked around these delays: 0.4 s ends before the start-up
// delay of 0.5 s, and 0.3 s outlasts a load of 0.25 s. Changing a value here means rechecking
// them.
InterstitialSettings Quick() {
    InterstitialSettings s;
    s.startupDelaySeconds = 0.5f;
    s.loadDelaySeconds = 0.25f;
    return s;
}

class InterstitialSdkTest : public ::testing::Test {
protected:
    // The settings come in as an argument so that a derived fixture can build the SDK with its
    // own.
    explicit InterstitialSdkTest(InterstitialSettings settings = Quick()) : f(settings) {
        SdkMessages::Register<MessageLog>(InterstitialSdk::kReceiveAd, &MessageLog::ReceiveAd);
        SdkMessages::Register<MessageLog>(InterstitialSdk::kFailedToReceiveAd, &MessageLog::Failed);
        SdkMessages::Register<MessageLog>(InterstitialSdk::kExceedErrorLimit, &MessageLog::Exceed);
        SdkMessages::Register<MessageLog>(InterstitialSdk::kNeedConnection,
                                          &MessageLog::NeedConnection);
        SdkMessages::Register<MessageLog>(InterstitialSdk::kInterstitialClose, &MessageLog::Close);
        // The object name must match the one given to SetMessageObjectName below, because messages
        // are addressed by name; with a mismatch the log would stay empty.
        log = f.engine.CreateObject("Slot")->AddComponent<MessageLog>();
        f.sdk.SetMessageObjectName("Slot");
    }
    // Initialises, waits until the SDK can be called and loads one advert.
    void InitAndLoad() {
        f.sdk.InitInterstitial();
        f.Run(0.5f);
        // A fatal assertion returns from this helper alone, so the calling test still carries on
        // after a failure here.
        ASSERT_TRUE(f.sdk.CanCallInterstitial());
        f.sdk.LoadInterstitial();
        // Outlasts the load delay, so a caller starts with the ReceiveAd entry already in the log.
        f.Run(0.3f);
    }

    testing::SdkFixture<InterstitialSdk> f;
    MessageLog* log = nullptr;
};

TEST_F(InterstitialSdkTest, CanBeCalledOnlyAfterTheStartUpDelay) {
    EXPECT_FALSE(f.sdk.CanCallInterstitial());
    f.sdk.InitInterstitial();
    f.Run(0.4f);
    EXPECT_FALSE(f.sdk.CanCallInterstitial());
    f.sdk.LoadInterstitial();  // too early: ignored
    // 0.4 + 0.15 = 0.55 s since initialisation, just past the 0.5 s start-up delay.
    f.Run(0.15f);
    EXPECT_TRUE(f.sdk.CanCallInterstitial());
    EXPECT_TRUE(log->got.empty());
}

TEST_F(InterstitialSdkTest, LoadReportsTheAdvertAfterTheLoadDelayNotBefore) {
    f.sdk.InitInterstitial();
    f.Run(0.5f);
    f.sdk.LoadInterstitial();
    // 0.2 s is short of the 0.25 s load delay; the next 0.1 s brings the total to 0.3 s and the
    // report.
    f.Run(0.2f);
    EXPECT_TRUE(log->got.empty());
    f.Run(0.1f);
    EXPECT_EQ(log->got, std::vector<std::string>{"ReceiveAd:house advert"});
    EXPECT_TRUE(f.sdk.IsLoaded());
}

TEST_F(InterstitialSdkTest, ShownAdvertBlocksTheTableAndReportsItsCloseOnce) {
    InitAndLoad();
    f.sdk.ShowInterstitial();
    f.engine.Frame(testing::kFrame);
    ASSERT_TRUE(f.sdk.IsShowing());
    // A touch anywhere (here where the left flipper is) lands on the overlay.
    f.input.InjectTouch(0, Vector2(60.0f, 100.0f), true);
    f.engine.Frame(testing::kFrame);
    EXPECT_TRUE(UiInput::IsTouchConsumed(0));
    f.input.InjectTouch(0, Vector2(60.0f, 100.0f), false);
    f.engine.Frame(testing::kFrame);
    // A complete press and release away from the close button is swallowed by the overlay but must
    // not dismiss the advert.
    EXPECT_TRUE(f.sdk.IsShowing());

    f.PressClose();
    // Running on for half a second leaves room for a repeated close report, which the exact
    // comparison of the log would expose.
    f.Run(0.5f);
    EXPECT_FALSE(f.sdk.IsShowing());
    EXPECT_EQ(log->got, (std::vector<std::string>{"ReceiveAd:house advert", "Close:closed"}));
    EXPECT_FALSE(f.sdk.IsLoaded()) << "a shown advert is used up";
}

TEST_F(InterstitialSdkTest, WindowAdvertsCloseButtonAnswersARealTap) {
    // For the tap below, the window's right edge is 540 + 460 = 1000 and its top 960 + 700 = 1660.
    // The button centre is then 1000 - 24 - 110 = 866 across and 1660 - 24 - 55 = 1581 up, which
    // the scale of 0.5 turns into (433, 790.5).
    f.sdk.SetFullScreen(false);
    InitAndLoad();
    f.sdk.ShowInterstitial();
    f.engine.Frame(testing::kFrame);
    // Window 920x1400 centred on the 1080x1920 canvas (scale 0.5); the 220x110 close button
    // sits 24 units inside its top-right corner (1000, 1660): canvas centre (866, 1581).
    f.Tap(Vector2(866.0f * 0.5f, 1581.0f * 0.5f));
    f.engine.Frame(testing::kFrame);
    EXPECT_EQ(log->got.back(), "Close:closed");
}

TEST_F(InterstitialSdkTest, ShowWhileLoadingOpensWhenTheAdvertArrives) {
    f.sdk.InitInterstitial();
    f.Run(0.5f);
    f.sdk.LoadInterstitial();
    // A show request made during a load is kept. After 0.1 s the advert is still on its way; after
    // 0.3 s the load has ended and the overlay has opened without a second request.
    f.sdk.ShowInterstitial();
    f.Run(0.1f);
    EXPECT_FALSE(f.sdk.IsShowing());
    f.Run(0.2f);
    EXPECT_TRUE(f.sdk.IsShowing());
}

TEST_F(InterstitialSdkTest, ShowWithNothingLoadedOrLoadingDoesNothing) {
    f.sdk.InitInterstitial();
    // No load is under way here, so the request must be dropped rather than remembered for the
    // load that follows.
    f.sdk.ShowInterstitial();
    f.Run(0.6f);
    f.sdk.LoadInterstitial();
    f.Run(0.3f);
    EXPECT_TRUE(f.sdk.IsLoaded());
    EXPECT_FALSE(f.sdk.IsShowing()) << "the early request is not kept";
}

TEST_F(InterstitialSdkTest, ShowBeforeInitialisationIsIgnored) {
    f.sdk.ShowInterstitial();
    // The advert is loaded and ready after this, so a remembered early request would show up as an
    // open overlay.
    InitAndLoad();
    EXPECT_FALSE(f.sdk.IsShowing());
}

TEST_F(InterstitialSdkTest, FinishDropsPendingReportsAndTheOverlay) {
    InitAndLoad();
    f.sdk.ShowInterstitial();
    f.engine.Frame(testing::kFrame);
    // Finishing while the advert is open takes the overlay down without a Close message, so the
    // log keeps just the earlier ReceiveAd entry.
    f.sdk.FinishInterstitial();
    f.Run(0.5f);
    EXPECT_FALSE(f.sdk.IsShowing());
    EXPECT_FALSE(f.sdk.IsInitialised());
    EXPECT_EQ(log->got, std::vector<std::string>{"ReceiveAd:house advert"});
}

struct FailureCase {
    const char* name;
    InterstitialSettings settings;
    std::vector<std::string> reports;  // after three loads, each asked after the previous report
};

// Takes a plain function pointer, so the lambdas passed in must not capture anything.
InterstitialSettings With(void (*change)(InterstitialSettings&)) {
    InterstitialSettings s = Quick();
    change(s);
    return s;
}

class InterstitialFailures : public InterstitialSdkTest,
                             public ::testing::WithParamInterface<FailureCase> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, which makes GetParam usable
    // this early.
    InterstitialFailures() : InterstitialSdkTest(GetParam().settings) {}
};

TEST_P(InterstitialFailures, AreReportedByTheirMessage) {
    f.sdk.InitInterstitial();
    f.Run(0.5f);
    for (int i = 0; i < 3; ++i) {
        f.sdk.LoadInterstitial();
        // Each wait outlasts the load delay, so one load has reported before the next is asked
        // for.
        f.Run(0.3f);
    }
    EXPECT_EQ(log->got, GetParam().reports);
    EXPECT_FALSE(f.sdk.IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialFailures,
    ::testing::Values(FailureCase{"NoFill",
                                  With([](InterstitialSettings& s) { s.fillRate = 0.0f; }),
                                  {"Failed:no advert available", "Failed:no advert available",
                                   "Failed:no advert available"}},
                      FailureCase{"ForcedFailureReachesTheErrorLimit",
                                  With([](InterstitialSettings& s) {
                                      s.forceLoadFailure = true;
                                      // The first failure reports Failed, the second reaches the
                                      // limit and reports Exceed in its place, and the third load
                                      // adds nothing: two entries for three loads.
                                      s.errorLimit = 2;
                                  }),
                                  {"Failed:no advert available", "Exceed:2 failed loads in a row"}},
                      FailureCase{"Offline",
                                  With([](InterstitialSettings& s) { s.needConnection = true; }),
                                  {"NeedConnection:no network connection",
                                   "NeedConnection:no network connection",
                                   "NeedConnection:no network connection"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
