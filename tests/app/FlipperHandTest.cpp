#include <gtest/gtest.h>

#include <vector>

#include "app/FlipperHand.h"

using platform::Vector3;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The target line of the hand's tables.
constexpr float kLineZ = 50.0f;
// The speed of the falling balls of the tests.
constexpr float kFall = 40.0f;

// A bat along +x from the origin, balls on its +z side; one target line at z 50.
class FlipperHandTest : public ::testing::Test {
protected:
    static FlipperHand::Bat Bat() {
        FlipperHand::Bat bat;
        bat.pivot = Vector3(0.0f);
        bat.along = Vector3(1.0f, 0.0f, 0.0f);
        bat.normal = Vector3(0.0f, 0.0f, 1.0f);
        bat.length = 7.5f;
        return bat;
    }
    static FlipperHand::BallState Ball(Vector3 position, Vector3 velocity = Vector3(0.0f)) {
        return {1, position, velocity};
    }
    // A ball falling at kFall that lands on the bat `along` from the pivot in `wait` seconds.
    static FlipperHand::BallState Falling(float along, float wait) {
        return Ball({along, 1.0f, FlipperHand::kRestHeight + kFall * wait}, {0.0f, 0.0f, -kFall});
    }
    bool Frame(const std::vector<FlipperHand::BallState>& balls) {
        now += kFrame;
        return hand.Decide(balls, aims, now);
    }
    // The struck ball crosses the line at x and leaves the table: the shot is filed; the bat
    // comes down.
    void CrossAndLeave(float x) {
        Frame({Ball({x, 1.0f, kLineZ - 1.0f}, {0.0f, 0.0f, 80.0f})});
        Frame({Ball({x, 1.0f, kLineZ + 1.0f}, {0.0f, 0.0f, 80.0f})});
        for (int i = 0; i < 60; ++i)
            Frame({});
    }
    // One strike of a ball resting at `along` on the bat that then crosses the line at x.
    void Shoot(float along, float x) {
        ASSERT_TRUE(Frame({Ball({along, 1.0f, FlipperHand::kRestHeight})}));
        CrossAndLeave(x);
    }

    FlipperHand hand{Bat(), {kLineZ}};
    std::vector<ShotTable::Aim> aims;
    double now = 10.0;
};

TEST(FlipperHandPointsTest, PointsCoverTheBatFromTheFirstDistanceOn) {
    const struct {
        float along;
        int point;
    } cases[] = {
        {0.49f, -1},
        {0.5f, 0},
        {1.49f, 0},
        {1.5f, 1},
        {7.49f, FlipperHand::kPoints - 1},
        {FlipperHand::PointStart(FlipperHand::kPoints), -1},
        {-3.0f, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlipperHand::PointOf(c.along), c.point) << c.along;
}

TEST_F(FlipperHandTest, BallStatesAndWhetherTheBatSwings) {
    const float firstSwing = FlipperHand::kSwingTimes[0];
    const struct {
        const char* what;
        FlipperHand::BallState ball;
        bool press;
    } cases[] = {
        {"up the table", Ball({4.0f, 1.0f, 40.0f}, {0.0f, 0.0f, -30.0f}), false},
        {"falling, lands just inside the first swing time", Falling(4.0f, firstSwing - 0.01f),
         true},
        {"falling, lands just after it", Falling(4.0f, firstSwing + 0.01f), false},
        {"falling, lands in 0.2 s", Falling(4.0f, 0.2f), false},
        {"falling just past the tip", Falling(8.5f, 0.05f), true},
        {"falling far past the tip", Falling(10.0f, 0.05f), false},
        {"falling beside the pivot", Falling(-1.0f, 0.05f), false},
        {"climbing away", Ball({4.0f, 1.0f, 3.75f}, {0.0f, 0.0f, 40.0f}), false},
        {"slow and drifting", Ball({4.0f, 1.0f, 6.0f}, {0.0f, 0.0f, -2.0f}), false},
        {"rolling by the pivot: let roll on", Ball({0.7f, 1.0f, 1.75f}, {3.0f, 0.0f, 0.0f}), false},
        {"rolling mid-bat, its point untried", Ball({4.0f, 1.0f, 1.75f}, {3.0f, 0.0f, 0.0f}), true},
        {"on the bat past its points", Ball({7.6f, 1.0f, 1.75f}, {3.0f, 0.0f, 0.0f}), true},
        {"below the bat's line", Ball({4.0f, 1.0f, -4.0f}, {0.0f, 0.0f, -30.0f}), false},
    };
    for (const auto& c : cases) {
        FlipperHand fresh(Bat(), {kLineZ});
        EXPECT_EQ(fresh.Decide({c.ball}, aims, 1.0), c.press) << c.what;
    }
}

TEST_F(FlipperHandTest, AStrikeHoldsTheBatThenLetsItDownForAPause) {
    const auto resting = Ball({4.0f, 1.0f, FlipperHand::kRestHeight});
    ASSERT_TRUE(Frame({resting}));
    EXPECT_TRUE(hand.Busy());
    double held = 0.0;
    while (Frame({resting}))
        held += kFrame;
    EXPECT_NEAR(held, FlipperHand::kStrikeHold, 2 * kFrame);
    EXPECT_FALSE(hand.Busy());
    // Still on the bat, the ball waits out the pause before the next strike.
    double paused = 0.0;
    while (!Frame({resting}))
        paused += kFrame;
    EXPECT_NEAR(paused, FlipperHand::kReleasePause, 2 * kFrame);
}

TEST_F(FlipperHandTest, ABallRollingDownTheBatIsStruckWhereTheShotsReachTheTarget) {
    // The table learns from the strikes: a shot from distance d crosses the line at x = 3d.
    const int tried = FlipperHand::kPoints - FlipperHand::kFirstTrialPoint;
    for (int point = FlipperHand::kFirstTrialPoint; point < FlipperHand::kPoints; ++point) {
        const float along = FlipperHand::PointStart(point) + 0.5f;
        Shoot(along, 3.0f * along);
    }
    EXPECT_EQ(hand.counts().trialShots, tried);
    for (int point = 0; point < FlipperHand::kPoints; ++point)
        EXPECT_EQ(hand.rolling().Shots(point), point >= FlipperHand::kFirstTrialPoint) << point;

    // The target sits where the shots from 5 along cross: the hand lets the ball roll past the
    // nearer points and strikes it at the point of 5.
    aims = {{0, 15.0f, 1.0f, 1.0}};
    float along = 0.6f;
    while (!Frame({Ball({along, 1.0f, 1.75f}, {3.0f, 0.0f, 0.0f})}))
        along += 0.05f;
    EXPECT_EQ(FlipperHand::PointOf(along), FlipperHand::PointOf(5.0f)) << along;
    EXPECT_EQ(hand.counts().aimedShots, tried + 1);
    CrossAndLeave(15.0f);
    EXPECT_EQ(hand.counts().onTarget, 1);
}

TEST_F(FlipperHandTest, ABallHeldUpOnTheBatIsStruckAfterTheLongestWait) {
    // Only the last point's shots reach the target, but the ball sits still by the pivot.
    for (int point = FlipperHand::kFirstTrialPoint; point < FlipperHand::kPoints; ++point)
        Shoot(FlipperHand::PointStart(point) + 0.5f,
              point + 1 == FlipperHand::kPoints ? 20.0f : 0.0f);
    aims = {{0, 20.0f, 1.0f, 1.0}};
    double waited = 0.0;
    while (!Frame({Ball({0.7f, 1.0f, 1.75f})}) && waited < 10.0)
        waited += kFrame;
    EXPECT_NEAR(waited, FlipperHand::kMaxWait, 2 * kFrame);
    EXPECT_EQ(hand.counts().quickFlips, 1);
}

TEST_F(FlipperHandTest, AFallingBallIsSwungAtTheTimeWhoseShotsReachTheTarget) {
    // Each swing time is tried once on balls landing 4 along: the first crosses at 0, the
    // last at 10.
    const auto& swings = FlipperHand::kSwingTimes;
    for (size_t s = 0; s < swings.size(); ++s) {
        ASSERT_FALSE(Frame({Falling(4.0f, 0.3f)}));
        ASSERT_FALSE(Frame({Falling(4.0f, swings[s] + 0.005f)}));
        ASSERT_TRUE(Frame({Falling(4.0f, swings[s] - 0.005f)}));
        CrossAndLeave(s + 1 == swings.size() ? 10.0f : 0.0f);
    }
    EXPECT_EQ(hand.counts().trialShots, static_cast<int>(swings.size()));
    const struct {
        float target;
        float swing;
    } cases[] = {{10.0f, swings.back()}, {0.0f, swings.front()}};
    for (const auto& c : cases) {
        aims = {{0, c.target, 1.0f, 1.0}};
        ASSERT_FALSE(Frame({Falling(4.0f, 0.3f)}));
        EXPECT_FALSE(Frame({Falling(4.0f, c.swing + 0.005f)})) << c.target;
        EXPECT_TRUE(Frame({Falling(4.0f, c.swing - 0.005f)})) << c.target;
        CrossAndLeave(c.target);
    }
    EXPECT_EQ(hand.counts().onTarget, 2);
}

}  // namespace
