/*
 * Checks the table's manager object in a complete scene that the shared fixture builds. Each test
 * starts after one frame, with the ready screen already entered, and then calls the manager, the
 * ball list or the state machine directly. The results are read back through the state, the ball
 * count and the stored play count. Lost balls are simulated by draining the first listed ball, so
 * the tests depend on how the list and the state machine answer each other.
 */
#include <gtest/gtest.h>

#include "GameFlowFixture.h"
#include "game/DataManager.h"
#include "game/Util.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"

using platform::Vector3;

namespace {

class IngameManagerTest : public GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        Build();
        // The state machine needs this frame to enter its ready screen, and the play count test
        // relies on that entry being the first.
        Frames(1);
    }
};

TEST_F(IngameManagerTest, IsFoundAsTheScenesHubWhateverItsObjectIsCalled) {
    manager->gameObject().name = "Renamed";
    EXPECT_EQ(IngameManager::Current(), manager);
    EXPECT_EQ(TableHub::Current(), manager);
    // Both lookups must be empty straight after the destroy call, with no frame run in between.
    engine->Destroy(&manager->gameObject());
    EXPECT_EQ(IngameManager::Current(), nullptr);
    EXPECT_EQ(TableHub::Current(), nullptr);
}

TEST_F(IngameManagerTest, OnlyTheRemovalThatEmptiesTheListCostsALife) {
    StartGame();
    ballControl->CreateExBall();
    ballControl->CreateExBall();
    ASSERT_EQ(BallCount(), 3u);
    DrainFirstBall();
    DrainFirstBall();
    EXPECT_EQ(State(), STATE::PLAY);
    EXPECT_EQ(BallCount(), 1u);
    // Three balls less two drains left one, so this removal is the one that takes the count from 1
    // to 0.
    DrainFirstBall();
    EXPECT_EQ(State(), STATE::CONTINUE_WAIT);
}

TEST_F(IngameManagerTest, ThirdEmptyListEndsTheGame) {
    StartGame();
    const STATE expected[] = {STATE::CONTINUE_WAIT, STATE::CONTINUE_WAIT, STATE::GAME_OVER};
    for (STATE after : expected) {
        ASSERT_EQ(State(), STATE::PLAY);
        DrainFirstBall();
        EXPECT_EQ(State(), after);
        // Waiting 3.2 s outlasts the three second countdown, so the next round starts in play.
        // After the third loss the same wait shows that game over does not restart by itself.
        Seconds(3.2f);
    }
    EXPECT_EQ(State(), STATE::GAME_OVER);
}

TEST_F(IngameManagerTest, RemovingAllBallsCostsNoLife) {
    StartGame();
    ballControl->CreateExBall();
    // Clearing the list in one call ends at zero balls too, but unlike a drain it must not be
    // taken for a lost ball.
    ballControl->RemoveAllBall();
    EXPECT_EQ(BallCount(), 0u);
    EXPECT_EQ(State(), STATE::PLAY);
}

TEST_F(IngameManagerTest, BackKeyActsOnlyInGameOver) {
    const STATE others[] = {STATE::READY, STATE::PLAY, STATE::PAUSE, STATE::CONTINUE_WAIT,
                            STATE::AD_CONTINUE_WAIT};
    for (STATE s : others) {
        state->ChangeState(s);
        manager->BackBtnCheck();
        EXPECT_EQ(State(), s) << static_cast<int>(s);
        // GetZp is raised when the back key is used in game over, so it must stay false here.
        EXPECT_FALSE(DataManager::Instance()->GetZp);
    }
}

TEST_F(IngameManagerTest, PlayCountRequestsAFullScreenAdvertEverySecondReadyScreen) {
    // SetUp's ready screen was the first entry of a fresh installation.
    EXPECT_EQ(Util::LoadIntData(DataManager::KEY_PLAYCOUNT), 1);
    EXPECT_EQ(manager->FullScreenADRequests(), 0);
    // The count runs 1, 0, 1 over successive entries, and a request is made on the entry that
    // brings it to 0.
    state->ChangeState(STATE::READY);
    EXPECT_EQ(Util::LoadIntData(DataManager::KEY_PLAYCOUNT), 0);
    EXPECT_EQ(manager->FullScreenADRequests(), 1);
    state->ChangeState(STATE::READY);
    EXPECT_EQ(Util::LoadIntData(DataManager::KEY_PLAYCOUNT), 1);
    EXPECT_EQ(manager->FullScreenADRequests(), 1);
    // A hand-edited count fails its check and reads as 0.
    platform::PlayerPrefs::SetInt(DataManager::KEY_PLAYCOUNT, 5);
    // The rejected 5 counts as 0, so this entry raises it to 1 and makes no request.
    state->ChangeState(STATE::READY);
    EXPECT_EQ(Util::LoadIntData(DataManager::KEY_PLAYCOUNT), 1);
    EXPECT_EQ(manager->FullScreenADRequests(), 1);
}

TEST_F(IngameManagerTest, HitBumperLatchClearsAfterBumpSkipFrames) {
    EXPECT_FALSE(manager->HitBumper());
    manager->SetHitBumper(true);
    // Two frames are still within the wait begun by the first set. One frame more ends it,
    // although the second set is then only one frame old.
    Frames(2);
    EXPECT_TRUE(manager->HitBumper());
    // A second set starts a second wait; the first one to end clears the latch.
    manager->SetHitBumper(true);
    Frames(1);
    EXPECT_FALSE(manager->HitBumper());
    manager->SetHitBumper(true);
    // Three frames are enough for this wait and for the one still left over from the second set.
    Frames(3);
    EXPECT_FALSE(manager->HitBumper());
}

TEST_F(IngameManagerTest, PauseFreezesEveryBallAndReleaseRestoresItsVelocity) {
    StartGame();
    ballControl->CreateExBall();
    Frames(1);
    // Velocities are saved in list order and compared by index after the release, so pausing must
    // not reorder the list.
    std::vector<Vector3> before;
    for (const auto& ball : ballControl->CurrentBallList())
        before.push_back(ball->Rig->velocity());
    manager->PauseGame(true);
    EXPECT_TRUE(manager->Pause);
    Frames(1);
    for (const auto& ball : ballControl->CurrentBallList())
        EXPECT_TRUE(ball->Rig->isKinematic());
    manager->PauseGame(false);
    EXPECT_FALSE(manager->Pause);
    Frames(1);
    for (size_t i = 0; i < before.size(); ++i) {
        const Ball* ball = ListedBall(i);
        EXPECT_FALSE(ball->Rig->isKinematic());
        EXPECT_EQ(ball->Rig->velocity(), before[i]);
    }
}

TEST_F(IngameManagerTest, FlipperPressesReachOnlyTheirOwnFlipper) {
    manager->PressLeftFlipper(true);
    EXPECT_TRUE(leftFlipper->Activated());
    EXPECT_FALSE(rightFlipper->Activated());
    manager->PressRightFlipper(true);
    // Releasing the left while the right is held shows that neither press nor release leaks to the
    // other side.
    manager->PressLeftFlipper(false);
    EXPECT_FALSE(leftFlipper->Activated());
    EXPECT_TRUE(rightFlipper->Activated());
}

}  // namespace
