#include <gtest/gtest.h>

#include <string>

#include "TableRun.h"
#include "game/DataManager.h"
#include "game/IngameManager.h"
#include "platform/ads/RewardedVideoSdk.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/Flipper.h"
#include "playfield/PinballBoard.h"
#include "ui/IngameUIManager.h"
#include "ui/UIZubekaADFail.h"

using platform::Key;
using platform::Vector2;
using STATE = IngameState::STATE;

namespace {

platform::RewardedVideoSettings QuickVideos() {
    platform::RewardedVideoSettings settings;
    settings.loadDelaySeconds = 0.25f;
    settings.videoSeconds = 1.0f;
    return settings;
}

// The real "Ingame" scene with the desktop rewarded-video SDK (videos load in 0.25 s and last
// 1 s), played the way a player does.
class GameOverSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(run.Load(), "");
        manager = run.manager;
        face = dynamic_cast<IngameUIManager*>(manager->UIManager.get());
        ASSERT_NE(face, nullptr);
    }
    void TearDown() override { IngameUIManager::RewardedVideo = nullptr; }

    void Seconds(float seconds) { run.Seconds(seconds); }
    STATE State() const { return run.State(); }
    size_t BallCount() const { return manager->BallCtrl->CurrentBallList().size(); }
    static bool Shown(const platform::Ref<platform::GameObject>& object) {
        return object && object->activeInHierarchy();
    }
    static bool Shown(const platform::GameObject& object) { return object.activeInHierarchy(); }

    void TapAt(Vector2 point) { run.TapAt(point); }
    void Tap(const platform::GameObject& object) {
        const auto rect = platform::UiLayout::ScreenRectOf(object);
        ASSERT_TRUE(rect.has_value()) << object.name << " is not on screen";
        TapAt(rect->center());
    }
    void PressKey(Key key) {
        run.input.InjectKey(key, true);
        Seconds(0.05f);
        run.input.InjectKey(key, false);
        Seconds(0.05f);
    }
    void StartGame() {
        run.StartGame();
        ASSERT_EQ(State(), STATE::PLAY);
    }
    // The ball in play drains with the last life: the game-over card appears.
    void LoseTheLastLife() {
        ASSERT_EQ(BallCount(), 1u);
        while (manager->Session.Lives() > 1)
            manager->Session.LoseLife();
        manager->BallCtrl->RemoveBall(manager->BallCtrl->CurrentBallList().front()->Number());
        run.engine.Frame(TableRun::kFrame);
        ASSERT_EQ(State(), STATE::GAME_OVER);
        ASSERT_TRUE(Shown(face->GameOverPanel));
    }
    // A point on the game-over card away from its buttons: the player's score.
    void TapTheCard() { Tap(face->MyScore->gameObject()); }
    // Watches the continue video to the end: play goes on with one life.
    void ContinueByVideo() {
        ASSERT_TRUE(Shown(face->ContinueBtn));
        Tap(*face->ContinueBtn);
        ASSERT_TRUE(videos.IsShowing());
        Seconds(2.5f);
        ASSERT_EQ(State(), STATE::PLAY);
    }

    platform::RewardedVideoSdk videos{QuickVideos()};  // outlives the run's engine
    TableRun run{{.extra = {&videos}}};
    IngameManager* manager = nullptr;
    IngameUIManager* face = nullptr;
};

TEST_F(GameOverSceneTest, BackKeyDuringTheContinueVideoIsIgnoredAndTheContinuePlaysOn) {
    StartGame();
    manager->Events.Score(platform::Vector3(0.0f), 700, ScoreKind::Bumper);
    LoseTheLastLife();
    Tap(*face->ContinueBtn);
    ASSERT_TRUE(videos.IsShowing());
    PressKey(Key::Escape);
    EXPECT_EQ(State(), STATE::GAME_OVER) << "the back key must not leave the screen under a video";
    EXPECT_FALSE(Shown(face->ReadyObj));

    Seconds(2.5f);  // the video ends, the life comes back, the ball is launched
    ASSERT_EQ(State(), STATE::PLAY);
    EXPECT_FALSE(manager->Pause);
    EXPECT_FALSE(Shown(face->ReadyObj));
    EXPECT_FALSE(Shown(face->GameOverPanel));
    EXPECT_EQ(manager->Session.Lives(), 1);
    EXPECT_EQ(manager->Session.Score(), 700);
    EXPECT_EQ(BallCount(), 1u);
    Flipper* left = manager->CurrBoard()->LeftFlipper.get();
    run.input.PressVirtual(platform::ScreenSide::Left, true);
    Seconds(0.2f);
    EXPECT_TRUE(left->Activated()) << "the relaunched ball is played with live flippers";
    run.input.PressVirtual(platform::ScreenSide::Left, false);
    Seconds(0.1f);

    PressKey(Key::Escape);  // the video is gone: the back key works as before, and in play
    EXPECT_EQ(State(), STATE::PLAY) << "does nothing";
}

// The continue video's answer belongs to the game-over screen it was asked from: if the game
// is no longer over when it arrives, success or failure, it changes nothing.
TEST_F(GameOverSceneTest, AContinueAnswerArrivingAfterTheGameOverScreenIsDropped) {
    for (const char* err : {"", "Video is not loaded"}) {
        SCOPED_TRACE(err);
        IngameUIManager::VideoResult answer;
        IngameUIManager::RewardedVideo = [&](IngameUIManager::VideoResult done) {
            answer = std::move(done);
        };
        if (State() != STATE::READY)
            manager->BackToReady();
        StartGame();
        LoseTheLastLife();
        Tap(*face->ContinueBtn);
        ASSERT_TRUE(answer);
        manager->BackToReady();
        Seconds(0.1f);
        answer(err);
        Seconds(1.5f);
        EXPECT_EQ(State(), STATE::READY);
        EXPECT_TRUE(manager->Pause);
        EXPECT_TRUE(Shown(face->ReadyObj));
        EXPECT_FALSE(Shown(face->GameOverPanel));
        EXPECT_FALSE(face->ZADFailPopup->IsOpen());
        EXPECT_EQ(BallCount(), 0u);
    }
}

TEST_F(GameOverSceneTest, ATapOnTheLastGameOverCardReturnsToTheReadyScreenAfterTheGuard) {
    StartGame();
    LoseTheLastLife();
    Seconds(IngameUIManager::kGameOverTapGuard + 0.2f);
    TapTheCard();
    EXPECT_EQ(State(), STATE::GAME_OVER) << "while the continue is offered its button decides";
    EXPECT_FALSE(Shown(face->GameOverGuide->gameObject()));
    ContinueByVideo();

    LoseTheLastLife();
    ASSERT_FALSE(Shown(face->ContinueBtn));
    DataManager::Instance()->GetZp = false;
    Seconds(0.5f);
    TapTheCard();
    EXPECT_EQ(State(), STATE::GAME_OVER) << "a tap within the guard time does nothing";
    EXPECT_FALSE(Shown(face->GameOverGuide->gameObject()));
    Seconds(IngameUIManager::kGameOverTapGuard - 0.5f);
    EXPECT_TRUE(Shown(face->GameOverGuide->gameObject())) << "the card says how to leave it";
    EXPECT_EQ(face->GameOverGuide->text, "TAP TO RETURN");
    TapTheCard();
    EXPECT_EQ(State(), STATE::READY);
    EXPECT_TRUE(Shown(face->ReadyObj));
    EXPECT_FALSE(Shown(face->GameOverPanel));
    EXPECT_TRUE(DataManager::Instance()->GetZp) << "reported as a finished game, as the back key";
    EXPECT_EQ(BallCount(), 0u);

    Seconds(0.7f);  // the ready screen then starts a new game as usual
    TapAt(Vector2(270.0f, 480.0f));
    EXPECT_EQ(State(), STATE::PLAY);
}

TEST_F(GameOverSceneTest, AFailedContinueLeavesACardThatATapLeavesAfterTheGuard) {
    IngameUIManager::RewardedVideo = [](IngameUIManager::VideoResult done) {
        done("Video is not loaded");
    };
    StartGame();
    LoseTheLastLife();
    Tap(*face->ContinueBtn);
    ASSERT_TRUE(face->ZADFailPopup->IsOpen());
    Seconds(IngameUIManager::kGameOverTapGuard + 0.2f);
    Tap(face->ZADFailPopup->txtOK
            ->gameObject());  // closing the notice shows the card again, without continue
    EXPECT_FALSE(face->ZADFailPopup->IsOpen());
    ASSERT_EQ(State(), STATE::GAME_OVER);
    ASSERT_FALSE(Shown(face->ContinueBtn));
    TapTheCard();
    EXPECT_EQ(State(), STATE::GAME_OVER) << "the guard starts again with the card";
    Seconds(IngameUIManager::kGameOverTapGuard);
    TapTheCard();
    EXPECT_EQ(State(), STATE::READY);
}

// The debug keys S (complete the slot's start group) and Q (two extra balls) act only while a
// game is played.
TEST_F(GameOverSceneTest, DebugKeysActOnlyDuringPlay) {
    Seconds(0.7f);
    for (Key key : {Key::S, Key::Q}) {
        PressKey(key);
        EXPECT_EQ(State(), STATE::READY);
        EXPECT_EQ(manager->Session.Score(), 0) << "ready screen";
        EXPECT_EQ(BallCount(), 0u) << "ready screen";
    }
    StartGame();
    LoseTheLastLife();
    const int finalScore = manager->Session.Score();
    for (Key key : {Key::S, Key::Q}) {
        PressKey(key);
        EXPECT_EQ(manager->Session.Score(), finalScore) << "game-over card";
        EXPECT_EQ(BallCount(), 0u) << "game-over card";
    }
    ContinueByVideo();
    const int before = manager->Session.Score();
    PressKey(Key::S);
    EXPECT_GT(manager->Session.Score(), before)
        << "in play S completes the start group, which pays";
    const size_t balls = BallCount();
    PressKey(Key::Q);
    EXPECT_EQ(BallCount(), balls + 2);
}

}  // namespace
