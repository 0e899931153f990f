/*
 * Follows the game through its states: ready, play, the wait after a lost ball, game over, the
 * continue after a video, and restart. The tests trigger a change, let simulated time pass and
 * then check the state together with the ball list, the pause flag and the stored play count.
 * Timed steps are checked shortly before and shortly after they are due. Separate fixtures cover
 * the mini game mode, where play starts without a ball, and scenes whose name does not match their
 * mode.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameFlowFixture.h"
#include "game/DataManager.h"
#include "game/Util.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

using platform::Vector3;

namespace {

class IngameStateTest : public GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        Build();
        Frames(1);
    }
};

TEST_F(IngameStateTest, ReadyFindsTheBoardPausesAndCountsTheEntry) {
    EXPECT_EQ(State(), STATE::READY);
    EXPECT_EQ(manager->CurrBoard(), board);
    EXPECT_TRUE(manager->Pause);
    EXPECT_TRUE(DataManager::Instance()->WindowADShown());
    EXPECT_EQ(Util::LoadIntData(DataManager::KEY_PLAYCOUNT), 1);
    // The ready screen holds no ball; the first one comes with the start of play.
    EXPECT_EQ(BallCount(), 0u);
}

TEST_F(IngameStateTest, StartEndsInPlayWithTheStartBallShownAndLaunched) {
    StartGame();
    EXPECT_EQ(State(), STATE::PLAY);
    EXPECT_FALSE(manager->Pause);
    EXPECT_FALSE(manager->MinigameMode);
    ASSERT_EQ(BallCount(), 1u);
    Ball* ball = ListedBall(0);
    EXPECT_TRUE(ball->gameObject().activeSelf());
    EXPECT_EQ(ball->gameObject().transform().parent(), &ballRoot->transform());
    EXPECT_EQ(ball->transform().position(), BallControl::kStartBallPosition);
    const Vector3 v = ball->Rig->velocity();
    // The sideways speed may go either way, so only its size is checked, between 3 and 5. The
    // other two parts of the launch are fixed.
    EXPECT_GE(std::abs(v.x), 3.0f);
    EXPECT_LE(std::abs(v.x), 5.0f);
    EXPECT_FLOAT_EQ(v.y, -5.0f);
    EXPECT_FLOAT_EQ(v.z, board->StartShootForce);
}

TEST_F(IngameStateTest, LostBallCountsThreeTwoOneAndLaunchesANewBall) {
    StartGame();
    Frames(2);
    const int firstNumber = ListedBall(0)->Number();
    DrainFirstBall();
    EXPECT_EQ(State(), STATE::CONTINUE_WAIT);
    EXPECT_EQ(BallCount(), 0u);
    // The checks at 2.9 s and 3.1 s enclose the three second countdown, with the list empty until
    // it ends.
    Seconds(2.9f);
    EXPECT_EQ(State(), STATE::CONTINUE_WAIT);
    Seconds(0.2f);
    EXPECT_EQ(State(), STATE::PLAY);
    ASSERT_EQ(BallCount(), 1u);
    // A replacement is a new ball with the next number, not the lost one put back.
    EXPECT_EQ(ListedBall(0)->Number(), firstNumber + 1);
    EXPECT_TRUE(ListedBall(0)->gameObject().activeSelf());
    EXPECT_EQ(ListedBall(0)->transform().position(), BallControl::kStartBallPosition);
}

TEST_F(IngameStateTest, GameOverRaisesObjectOffOnceAndBackKeyReturnsToReady) {
    int objectOff = 0;
    // The handler counts calls, so the test can tell a single raise from one for each lost life or
    // a second one on the way back to ready.
    manager->ObjectOff.Add([&] { ++objectOff; });
    StartGame();
    for (int life = 0; life < 3; ++life) {
        ASSERT_EQ(State(), STATE::PLAY) << life;
        DrainFirstBall();
        Seconds(3.2f);
    }
    EXPECT_EQ(State(), STATE::GAME_OVER);
    EXPECT_EQ(objectOff, 1);
    EXPECT_EQ(BallCount(), 0u);
    EXPECT_FALSE(DataManager::Instance()->GetZp);
    // From game over the back key raises GetZp and leads to ready, which is checked after one
    // frame.
    manager->BackBtnCheck();
    Frames(1);
    EXPECT_EQ(State(), STATE::READY);
    EXPECT_TRUE(DataManager::Instance()->GetZp);
    EXPECT_TRUE(manager->Pause);
    EXPECT_EQ(objectOff, 1);
}

TEST_F(IngameStateTest, ContinueVideoGivesBackOneLifeBeforeTheNextBall) {
    StartGame();
    for (int life = 0; life < 3; ++life) {
        DrainFirstBall();
        Seconds(3.2f);
    }
    ASSERT_EQ(State(), STATE::GAME_OVER);
    state->ChangeState(STATE::AD_CONTINUE_PLAY);
    // The checks at 0.9 s and 1.1 s enclose a wait of about one second, during which no ball
    // exists yet.
    Seconds(0.9f);
    EXPECT_EQ(State(), STATE::AD_CONTINUE_PLAY);
    EXPECT_EQ(BallCount(), 0u);
    Seconds(0.2f);
    EXPECT_EQ(State(), STATE::PLAY);
    ASSERT_EQ(BallCount(), 1u);
    // Exactly one life came back: the next lost ball ends the game.
    DrainFirstBall();
    EXPECT_EQ(State(), STATE::GAME_OVER);
}

TEST_F(IngameStateTest, PauseChangesOnlyTheStateAndTheStoredSequenceGoesOn) {
    StartGame();
    for (int life = 0; life < 3; ++life) {
        DrainFirstBall();
        Seconds(3.2f);
    }
    state->ChangeState(STATE::AD_CONTINUE_PLAY);
    Frames(3);
    // Entering the pause state does not cancel the sequence begun by the continue. When that
    // sequence finishes it sets play itself, so the pause state is overwritten without any resume
    // call.
    state->ChangeState(STATE::PAUSE);
    EXPECT_EQ(State(), STATE::PAUSE);
    // The continue keeps waiting for its life to grow in, then carries on into play.
    Frames(3);
    EXPECT_EQ(BallCount(), 0u);
    Seconds(1.0f);
    EXPECT_EQ(State(), STATE::PLAY);
    EXPECT_EQ(BallCount(), 1u);
}

TEST_F(IngameStateTest, AdContinueWaitHidesTheBallsAndStays) {
    StartGame();
    state->ChangeState(STATE::AD_CONTINUE_WAIT);
    Seconds(1.0f);
    EXPECT_EQ(State(), STATE::AD_CONTINUE_WAIT);
    ASSERT_EQ(BallCount(), 1u);
    // The ball is switched off but stays in the list, so hiding it does not count as losing it.
    EXPECT_FALSE(ListedBall(0)->gameObject().activeSelf());
}

TEST_F(IngameStateTest, RestartsInsideSequencesLeaveNoStoppedSequenceRunning) {
    StartGame();
    Frames(1);
    // The baseline is taken during normal play. If each restart left one sequence behind, the
    // count would end twenty above it; a lower count is accepted.
    const size_t baseline = engine->ScheduledSequenceCount();
    for (int i = 0; i < 20; ++i) {
        manager->RestartGame();
        EXPECT_EQ(State(), STATE::PLAY);
        EXPECT_EQ(BallCount(), 1u);
        Frames(1);
    }
    EXPECT_LE(engine->ScheduledSequenceCount(), baseline);
}

TEST_F(IngameStateTest, RestartAfterGameOverSkipsTheReadyScreen) {
    StartGame();
    for (int life = 0; life < 3; ++life) {
        DrainFirstBall();
        Seconds(3.2f);
    }
    manager->RestartGame();
    EXPECT_EQ(State(), STATE::PLAY);
    EXPECT_EQ(BallCount(), 1u);
    EXPECT_FALSE(manager->Pause);
    EXPECT_FALSE(DataManager::Instance()->GetZp);
    // The count still holds the 1 from the ready screen in SetUp. Another entry to ready would
    // have moved it on to 0.
    EXPECT_EQ(Util::LoadIntData(DataManager::KEY_PLAYCOUNT), 1);
}

class MinigameStateTest : public GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        // The argument makes the scene's manager a mini game one; everything else is set up as for
        // the main game.
        Build(true);
        Frames(1);
    }
};

TEST_F(MinigameStateTest, StartCreatesNoBallAndAnEmptyListCostsNoLife) {
    StartGame();
    EXPECT_EQ(State(), STATE::PLAY);
    EXPECT_TRUE(manager->MinigameMode);
    EXPECT_EQ(BallCount(), 0u);
    // A mini game starts with no ball, so one is added by hand to give the drain something to
    // remove. The list then goes from one to empty, the step that costs a life in the main game.
    ballControl->CreateTestBall(Vector3(0.0f, 1.0f, 10.0f), Vector3(0.0f));
    DrainFirstBall();
    EXPECT_EQ(State(), STATE::PLAY);
}

// The mode comes from the scene's manager, whatever the scene is called: a second table plays
// the main game, and a mini game scene stays one under any name.
class SceneModeTest : public GameFlowFixture {};

TEST_F(SceneModeTest, TheManagersModeDecidesNotTheSceneName) {
    const struct {
        const char* scene;
        bool minigame;
        size_t ballsAtStart;
    } cases[] = {{"SecondTable", false, 1u}, {"Ingame", true, 0u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // The old engine is destroyed before the next is built. Plain assignment would construct
        // the new one first, and two engines would exist for a moment.
        engine.reset();
        engine = std::make_unique<platform::Engine>();
        Build(c.minigame, c.scene);
        Frames(1);
        StartGame();
        EXPECT_EQ(State(), STATE::PLAY);
        EXPECT_EQ(manager->MinigameMode, c.minigame);
        EXPECT_EQ(BallCount(), c.ballsAtStart);
        EXPECT_EQ(manager->CurrBoard(), board);
    }
}

TEST_F(MinigameStateTest, ContinueVideoCreatesABallThatPlayDoesNotLaunch) {
    StartGame();
    // Game over is entered directly, since losing balls cannot lead there in this mode.
    state->ChangeState(STATE::GAME_OVER);
    state->ChangeState(STATE::AD_CONTINUE_PLAY);
    Seconds(1.2f);
    EXPECT_EQ(State(), STATE::PLAY);
    ASSERT_EQ(BallCount(), 1u);
    // The continue does add a ball to the list, but entering play in a mini game leaves it
    // switched off, where the main game shows and launches its ball.
    EXPECT_FALSE(ListedBall(0)->gameObject().activeSelf());
}

}  // namespace
