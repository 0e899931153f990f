/*
 * Checks the two ways a ball gets pushed without being hit: an automatic search after fifteen
 * seconds without a score, and a nudge on request with a cool-down. The ball starts at rest, so a
 * velocity seen later shows that a push happened and how strong it was. Time passes only through
 * the fixture's Frames and Seconds calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GameFlowFixture.h"
#include "game/BallSearch.h"
#include "game/TableNudge.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

using platform::Vector3;

namespace {

// The game-flow scene in play with one ball at rest, plus the ball search and the nudge on the
// manager object.
class BallSearchTest : public GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        Build();
        search = manager->gameObject().AddComponent<BallSearch>();
        nudge = manager->gameObject().AddComponent<TableNudge>();
        Frames(1);
        StartGame();
        ASSERT_EQ(State(), STATE::PLAY);
        ASSERT_EQ(BallCount(), 1u);
        Rest();
    }
    void Rest() { ListedBall(0)->Rig->SetVelocity(Vector3(0.0f)); }
    Vector3 Velocity() const { return ListedBall(0)->Rig->velocity(); }

    BallSearch* search = nullptr;
    TableNudge* nudge = nullptr;
};

TEST_F(BallSearchTest, FifteenSecondsWithoutAScoreKickTheBallUpTheTable) {
    // The counter is static and keeps its value between tests, so only the difference from this
    // starting value means anything.
    const long long before = BallSearch::Searches();
    Seconds(14.8f);
    EXPECT_EQ(BallSearch::Searches(), before);
    EXPECT_EQ(Velocity(), Vector3(0.0f));
    // 14.8 s and 0.3 s make 15.1 s, which puts the search between the two checks.
    Seconds(0.3f);
    EXPECT_EQ(BallSearch::Searches(), before + 1);
    EXPECT_FLOAT_EQ(Velocity().z, search->SearchUpSpeed);
    // The sideways kick may go either way and lies between half and all of SearchSideSpeed, hence
    // the absolute value.
    EXPECT_GE(std::abs(Velocity().x), search->SearchSideSpeed * 0.5f);
    EXPECT_LE(std::abs(Velocity().x), search->SearchSideSpeed);
    // The clock starts again after a search.
    Rest();
    Seconds(10.0f);
    EXPECT_EQ(BallSearch::Searches(), before + 1);
}

TEST_F(BallSearchTest, AScoreOrAPauseRestartsTheWait) {
    const long long before = BallSearch::Searches();
    Seconds(10.0f);
    manager->Events.Score(Vector3(0.0f), 100, ScoreKind::Bumper);
    // Twenty seconds have now passed in all, but only ten since the score.
    Seconds(10.0f);
    EXPECT_EQ(BallSearch::Searches(), before);
    manager->Pause = true;
    Seconds(20.0f);
    EXPECT_EQ(BallSearch::Searches(), before);
    manager->Pause = false;
    // The wait was at 10 s when the pause began. Merely holding it would give 24 s now and a
    // search; starting again gives 14 s and none.
    Seconds(14.0f);
    EXPECT_EQ(BallSearch::Searches(), before);
    EXPECT_EQ(Velocity(), Vector3(0.0f));
}

TEST_F(BallSearchTest, ANudgePushesTheBallsOnceAndThenCoolsDown) {
    ASSERT_TRUE(nudge->Nudge());
    const Vector3 pushed = Velocity();
    EXPECT_FLOAT_EQ(pushed.z, nudge->NudgeUpSpeed);
    EXPECT_FLOAT_EQ(std::abs(pushed.x), nudge->NudgeSideSpeed);
    Seconds(nudge->CoolDown * 0.5f);
    EXPECT_FALSE(nudge->Nudge());
    // A refused nudge must leave the ball's velocity alone.
    EXPECT_EQ(Velocity(), pushed);
    // Half and six tenths add up to 1.1 cool-downs since the first nudge, so this one is accepted.
    // It adds to the velocity instead of replacing it, which doubles the upward speed.
    Seconds(nudge->CoolDown * 0.6f);
    EXPECT_TRUE(nudge->Nudge());
    EXPECT_FLOAT_EQ(Velocity().z, 2.0f * nudge->NudgeUpSpeed);
    // Outside play the table cannot be nudged.
    Seconds(nudge->CoolDown * 1.1f);
    // The cool-down has already run out, so the pause alone explains the refusal.
    manager->Pause = true;
    EXPECT_FALSE(nudge->Nudge());
}

}  // namespace
