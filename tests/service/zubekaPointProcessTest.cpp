/*
 * Walks the point process through earning and sending points against the points server of a
 * PointProcessWorld. A send from an unlinked account fetches a one-time token, shows the sign-in
 * page, asks for confirmation and then sends the achievements; a linked account starts at the
 * confirmation. The tests play the user by calling the click handlers of the frame and popups, and
 * wait for server answers by polling until a state is reached. Outcomes arrive as callback
 * strings, where an empty one means success.
 */
#include "service/zubekaPointProcess.h"

#include <gtest/gtest.h>

#include "PointProcessWorld.h"

namespace {

using State = zubekaPointProcess::State;
using testing_support::PointProcessWorld;

// Not a text the process answers with, so a result still equal to it shows that the callback has
// not run.
constexpr const char* kPending = "pending";

class zubekaPointProcessTest : public ::testing::Test {
protected:
    // The configuration is a parameter so that a derived fixture can start the server with other
    // achievements.
    explicit zubekaPointProcessTest(
        pointsd::PointsConfig config = PointProcessWorld::DefaultConfig())
        : w(std::move(config)) {}

    // Reports an achievement and waits for the process to settle.
    std::string Add(int id) {
        // Add returns "" for an accepted report, the process's message for a refused one, and
        // `kPending` when the process settles without calling back.
        std::string result = kPending;
        w.process->AddAchievement(id, [&result](const std::string& r) { result = r; });
        EXPECT_TRUE(w.AwaitIdle());
        w.world.engine.Frame(1.0f / 60.0f);
        return result;
    }
    void StartSend() {
        // The result lives in the fixture because the answer may come many frames after this
        // function has returned.
        sendResult = kPending;
        w.process->SendZubekaPoint([this](const std::string& r) { sendResult = r; });
    }
    bool AwaitState(State state) {
        return w.Await([&] { return w.process->CurrState() == state; });
    }
    // Earns 50 points and links the account through one sign-in, ending in Idle.
    void EarnAndLink() {
        ASSERT_EQ(Add(1000), "");
        StartSend();
        ASSERT_TRUE(AwaitState(State::MarketWebView));
        ASSERT_EQ(w.LinkOnLastPage(), 200);
        w.frame->OnClickOK();
        ASSERT_TRUE(AwaitState(State::SendConfirmationPopup));
        w.sendConfirm->OnClickCancel();
        ASSERT_EQ(sendResult, "cancel cinfirm");
    }

    PointProcessWorld w;
    std::string sendResult;
};

TEST_F(zubekaPointProcessTest, NothingToSendIsRefusedInIdle) {
    StartSend();
    EXPECT_EQ(sendResult, "Cant send zubeka point");
    EXPECT_EQ(w.process->CurrState(), State::Idle);
    EXPECT_FALSE(w.process->IsSendableZubekaPoint());
}

TEST_F(zubekaPointProcessTest, SkippedMarketRefusesEveryOperation) {
    // With the market skipped, the add is answered with a message and earns nothing, so the send
    // gets the same refusal as one without points.
    w.world.settings->SkipPelorinMarket(true);
    EXPECT_EQ(Add(1000), "market is skpped");
    StartSend();
    EXPECT_EQ(sendResult, "Cant send zubeka point");
    EXPECT_EQ(w.world.points->GetZubekaPoint(), 0);
}

TEST_F(zubekaPointProcessTest, UnlinkedAccountSignsInAndCancelEndsWithCancelOtt) {
    ASSERT_EQ(Add(1000), "");
    StartSend();
    EXPECT_EQ(w.process->CurrState(), State::GetOneTimeToken);
    EXPECT_TRUE(w.waiting->activeSelf()) << "waiting while the token is fetched";
    ASSERT_TRUE(AwaitState(State::MarketWebView));
    EXPECT_FALSE(w.waiting->activeSelf());
    EXPECT_TRUE(w.frame->IsOpen());
    w.world.engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(w.loadedPages.size(), 1u);
    // `rfind` with position 0 tests only the start of the string; what follows is the token, which
    // differs from one sign-in to the next.
    EXPECT_EQ(w.loadedPages[0].rfind(w.pointsd.Url("/market/signin/"), 0), 0u);

    w.frame->OnClickCancel();
    // Cancel closes the frame and page at once but does not end the send: the account is looked up
    // first, and only then does the callback get "Cancel OTT". The points are kept.
    EXPECT_EQ(w.process->CurrState(), State::GetAccountInfo);
    EXPECT_FALSE(w.frame->IsOpen());
    EXPECT_FALSE(w.webView->IsOpen());
    ASSERT_TRUE(w.AwaitIdle());
    EXPECT_EQ(sendResult, "Cancel OTT");
    EXPECT_FALSE(w.waiting->activeSelf());
    EXPECT_EQ(w.world.points->GetZubekaPoint(), 50);
}

TEST_F(zubekaPointProcessTest, OkWhileUnlinkedAsksForANewTokenThenSendsAfterTheSignIn) {
    ASSERT_EQ(Add(1000), "");
    StartSend();
    ASSERT_TRUE(AwaitState(State::MarketWebView));
    w.frame->OnClickOK();  // not signed in yet
    // The state alone cannot tell the second sign-in page from the first, so the number of loaded
    // pages is awaited too.
    ASSERT_TRUE(w.Await([&] {
        return w.process->CurrState() == State::MarketWebView && w.loadedPages.size() == 2;
    }));
    EXPECT_NE(w.loadedPages[0], w.loadedPages[1]) << "a new one-time token";
    EXPECT_TRUE(w.frame->IsOpen());

    ASSERT_EQ(w.LinkOnLastPage(), 200);
    w.frame->OnClickOK();
    ASSERT_TRUE(AwaitState(State::SendConfirmationPopup));
    EXPECT_TRUE(w.world.settings->IsConnectedMarket());
    EXPECT_TRUE(w.sendConfirm->IsOpen());
    w.sendConfirm->OnClickSend();
    // The click itself enters the sending state; no frame has to run in between.
    EXPECT_EQ(w.process->CurrState(), State::SendAchievements);
    ASSERT_TRUE(w.AwaitIdle());
    EXPECT_EQ(sendResult, "");
    EXPECT_TRUE(w.sendSuccess->IsOpen());
    EXPECT_FALSE(w.sendFail->IsOpen());
    EXPECT_EQ(w.world.points->GetZubekaPoint(), 0);
    EXPECT_FALSE(w.waiting->activeSelf());
}

TEST_F(zubekaPointProcessTest, LinkedAccountGoesStraightToTheConfirmation) {
    EarnAndLink();
    ASSERT_EQ(w.process->CurrState(), State::Idle);
    // EarnAndLink has already loaded a sign-in page, so the count is taken after it and must then
    // stay the same.
    const size_t pages = w.loadedPages.size();
    StartSend();
    EXPECT_EQ(w.process->CurrState(), State::SendConfirmationPopup);
    EXPECT_EQ(w.loadedPages.size(), pages) << "no new sign-in";
    w.sendConfirm->OnClickSend();
    ASSERT_TRUE(w.AwaitIdle());
    EXPECT_EQ(sendResult, "");
    EXPECT_EQ(w.world.points->GetZubekaPoint(), 0);
}

TEST_F(zubekaPointProcessTest, EntryCallsOutsideIdleAreRefusedWithTheStateName) {
    EarnAndLink();
    StartSend();
    w.sendConfirm->OnClickSend();
    std::string added = kPending;
    // Nothing polls or runs a frame between the click and this call, so the process is still in
    // SendAchievements when the report arrives.
    w.process->AddAchievement(1001, [&](const std::string& r) { added = r; });
    EXPECT_EQ(added, "Invalid process state: SendAchievements");
    ASSERT_TRUE(w.AwaitIdle());
    EXPECT_EQ(sendResult, kPending) << "the refused call replaced the stored callback";
    EXPECT_EQ(added, "") << "so the send's result went to the later caller";
    EXPECT_EQ(w.world.points->GetZubekaPoint(), 0);
}

TEST_F(zubekaPointProcessTest, AcceptedAddShowsPointsThenTheOverflowNotice) {
    // One report of achievement 1000 earns 50 points, which equals the limit: reaching it is
    // enough for the notice, and the points are still credited in full.
    w.world.points->overflowLimt = 50;
    EXPECT_EQ(Add(1000), "");
    EXPECT_EQ(w.opened, (std::vector<std::string>{"UIAddAchievementSuccess", "UIZubekaOverflow"}));
    EXPECT_EQ(PointProcessWorld::NoticeOf(*w.addSuccess), "UIAddAchievementSuccess\n50");
    EXPECT_EQ(PointProcessWorld::NoticeOf(*w.overflow), "UIZubekaOverflow\n50");
    EXPECT_EQ(w.world.points->GetZubekaPoint(), 50);
    EXPECT_FALSE(w.waiting->activeSelf());
    EXPECT_TRUE(w.process->IsActivePelorinPopupUI());
}

TEST_F(zubekaPointProcessTest, NotAchievableAddShowsTheDailyLimitWithoutCallingBack) {
    ASSERT_EQ(Add(1000), "");
    w.process->CloseAllPelorinPopupUI();
    EXPECT_FALSE(w.process->IsActivePelorinPopupUI());
    // Without this wait the second report could be judged against a history that does not hold the
    // first one yet, and would not count as over the daily limit.
    ASSERT_TRUE(w.Await([&] {  // the accepted add fetches the history again
        return w.world.achievement->History()->achievementResults.size() == 1;
    }));
    EXPECT_EQ(Add(1000), kPending);
    EXPECT_TRUE(w.dailyLimit->IsOpen());
    EXPECT_FALSE(w.addSuccess->IsOpen());
    EXPECT_EQ(w.world.points->GetZubekaPoint(), 50);
}

TEST_F(zubekaPointProcessTest, BackKeyOnTheFrameEndsTheSendAsCancel) {
    ASSERT_EQ(Add(1000), "");
    w.process->CloseAllPelorinPopupUI();
    StartSend();
    ASSERT_TRUE(AwaitState(State::MarketWebView));
    w.world.engine.Frame(1.0f / 60.0f);
    ASSERT_TRUE(w.process->IsActivePelorinPopupUI());
    // Closing all popups during the sign-in acts like the frame's cancel button: both the frame
    // and the page close, and the send ends with the same "Cancel OTT".
    w.process->CloseAllPelorinPopupUI();
    EXPECT_FALSE(w.frame->IsOpen());
    EXPECT_FALSE(w.webView->IsOpen());
    w.process->CloseAllPelorinPopupUI();  // a second close changes nothing
    ASSERT_TRUE(w.AwaitIdle());
    EXPECT_EQ(sendResult, "Cancel OTT");
}

class zubekaPointProcessRefusedTest : public zubekaPointProcessTest {
protected:
    // The server knows only achievement 1000: every report of 1001 fails.
    static pointsd::PointsConfig OnlyFinishedGames() {
        pointsd::PointsConfig config;
        config.achievements = {{1000, 1, 0}};
        return config;
    }
    // The base constructor builds the world, so the configuration has to be handed up here;
    // changing it in the body would come too late.
    zubekaPointProcessRefusedTest() : zubekaPointProcessTest(OnlyFinishedGames()) {}
};

TEST_F(zubekaPointProcessRefusedTest, FailedAddOffersARetryThatRunsInIdle) {
    EXPECT_EQ(Add(1001), kPending) << "the caller is not called back";
    ASSERT_TRUE(w.addFail->IsOpen());
    EXPECT_FALSE(w.waiting->activeSelf());

    w.addFail->OnClickRetry();
    EXPECT_FALSE(w.addFail->IsOpen());
    EXPECT_TRUE(w.waiting->activeSelf()) << "the retry is in flight";
    // A retry leaves the state at Idle while its request runs, so the test waits for the failure
    // popup to open again rather than for a state.
    EXPECT_EQ(w.process->CurrState(), State::Idle);
    ASSERT_TRUE(w.Await([&] { return w.addFail->IsOpen(); }));
    EXPECT_FALSE(w.waiting->activeSelf());
    EXPECT_EQ(w.world.points->GetZubekaPoint(), 0);
}

}  // namespace
