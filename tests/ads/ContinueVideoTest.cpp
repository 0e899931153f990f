/*
 * Plays the offer of one more life for a watched video, from the game-over screen to its outcome.
 * LoseTheGame brings the game to that screen, the continue button asks the advert manager for a
 * video, and the SDK's result comes back as a new life, no change, or the failure notice. The
 * tests then compare game state, lives, score and visible panels. ContinueVideoFailure runs the
 * same path with an SDK that refuses to show.
 */
#include <gtest/gtest.h>

#include <string>

#include "../ui/IngameUIFixture.h"
#include "AdsFixture.h"
#include "ads/AdsComponents.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ui/Button.h"
#include "ui/UIZubekaADFail.h"

namespace {

// The interface's continue button against the real advert manager and the desktop
// rewarded-video SDK (videos of 1 s), with the video-failed notice wired as in the prefab.
class ContinueVideoTest : public IngameUIFixture {
protected:
    explicit ContinueVideoTest(platform::RewardedVideoSettings settings = Quick())
        : videos(settings) {}
    // Static because it runs in the constructor's default argument and, through Failing, in a
    // derived initialiser, before the fixture's members exist.
    static platform::RewardedVideoSettings Quick() {
        return ads_testing::QuickConfig().rewardedVideo;
    }

    void SetUp() override {
        IngameUIFixture::SetUp();
        RegisterAdsComponents();
        engine->AddSystem(&videos);
        ads_testing::MakeAdvertManager(*engine, true);
        platform::GameObject* panel = engine->CreateObject("ZADFailPopup", uiRoot);
        // The panel is switched off before the component is added, so the popup's texts are wired
        // up before it is first active.
        panel->SetActive(false);
        popup = panel->AddComponent<UIZubekaADFail>();
        popup->txtNotice = engine->CreateObject("Notice", panel)->AddComponent<platform::Text>();
        // The first string is the notice, the second the button label. {0} becomes a line break:
        // "Video failed.{0}Try later." is shown as "Video failed.\nTry later."
        popup->txtEnglish = {"Video failed.{0}Try later.", "OK"};
        popup->txtJapanese = {"再生できません。{0}後でお試しください。", "とじる"};
        popup->txtOK = engine->CreateObject("OK", panel)->AddComponent<platform::Text>();
        ui->ZADFailPopup = popup;
        Wake();
        Seconds(0.5f);  // the first video has loaded
    }

    // Loses the last life with `score` on the board: the game-over screen offers the continue.
    void LoseTheGame(int score) {
        StartGame();
        manager->Events.Score(platform::Vector3(0.0f), score, ScoreKind::Bumper);
        // Repeats until LoseLife returns true, so the helper doesn't depend on how many lives a
        // game starts with.
        while (!LoseLife()) {
        }
        state->ChangeState(STATE::GAME_OVER);
        Frames(1);
        ASSERT_TRUE(Shown(continueBtn));
    }

    platform::RewardedVideoSdk videos;  // outlives the engine, which TearDown resets
    UIZubekaADFail* popup = nullptr;
};

TEST_F(ContinueVideoTest, WatchedVideoGivesExactlyOneLifeAndKeepsTheScore) {
    LoseTheGame(4000);
    ui->OnContinueVideoClick();
    Frames(1);
    EXPECT_TRUE(videos.IsShowing());
    EXPECT_EQ(State(), STATE::GAME_OVER) << "nothing changes while the video plays";
    // 1.1 s passes the end of the 1 s video. The game is then in the in-between state
    // AD_CONTINUE_PLAY and needs the further 1.2 s below to reach PLAY.
    Seconds(1.1f);
    EXPECT_FALSE(videos.IsShowing());
    EXPECT_EQ(State(), STATE::AD_CONTINUE_PLAY);
    Seconds(1.2f);
    EXPECT_EQ(State(), STATE::PLAY);
    // All lives were lost before the offer, so this one is the life the video gave.
    EXPECT_EQ(manager->Session.Lives(), 1);
    EXPECT_EQ(manager->Session.Score(), 4000);
    EXPECT_FALSE(popup->IsOpen());
}

TEST_F(ContinueVideoTest, ClosingTheVideoEarlyLeavesTheGameOver) {
    LoseTheGame(100);
    ui->OnContinueVideoClick();
    Seconds(0.3f);
    videos.overlay()->closeButton()->Click();
    // With the 0.3 s before the close this makes 1.8 s, past the point where a watched video would
    // have changed the state, so a late reward would be noticed.
    Seconds(1.5f);
    EXPECT_EQ(State(), STATE::GAME_OVER);
    EXPECT_TRUE(Shown(continueBtn)) << "no answer: the offer stays";
    EXPECT_FALSE(popup->IsOpen());
}

class ContinueVideoFailure : public ContinueVideoTest {
protected:
    static platform::RewardedVideoSettings Failing() {
        platform::RewardedVideoSettings s = Quick();
        s.forceShowFailure = true;
        return s;
    }
    ContinueVideoFailure() : ContinueVideoTest(Failing()) {}
};

TEST_F(ContinueVideoFailure, ShowsTheNoticeThenTheGameOverScreenWithoutTheContinue) {
    LoseTheGame(2500);
    ui->OnContinueVideoClick();
    Frames(2);
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->txtNotice->text, "Video failed.\nTry later.");
    EXPECT_EQ(State(), STATE::GAME_OVER);
    popup->OnClickClose();
    Frames(1);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(State(), STATE::GAME_OVER);
    EXPECT_TRUE(Shown(gameOverPanel));
    // A failed video withdraws the offer, whereas closing a video early leaves it in place.
    EXPECT_FALSE(Shown(continueBtn));
    EXPECT_EQ(manager->Session.Score(), 2500);
}

TEST_F(ContinueVideoFailure, NoticeSpeaksJapaneseOnAJapaneseDevice) {
    // Set before the failure opens the popup, so that the notice is filled in with the Japanese
    // strings.
    platform::Device::SetLanguageOverride(platform::SystemLanguage::Japanese);
    LoseTheGame(10);
    ui->OnContinueVideoClick();
    Frames(2);
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->txtNotice->text, "再生できません。\n後でお試しください。");
    EXPECT_EQ(popup->txtOK->text, "とじる");
}

TEST_F(ContinueVideoFailure, NoticeClosesOnceEvenIfPressedTwice) {
    LoseTheGame(10);
    ui->OnContinueVideoClick();
    Frames(2);
    int gameOvers = 0;
    // Added after the popup has opened, so only what closing it raises is counted.
    manager->ObjectOff.Add([&] { ++gameOvers; });
    popup->OnClickClose();
    // No frame runs between the two presses, so the popup itself has to ignore the second one.
    popup->OnClickClose();
    Frames(1);
    EXPECT_EQ(gameOvers, 1);
}

}  // namespace
