#include <gtest/gtest.h>

#include <vector>

#include "app/FlipperHand.h"

using platform::Vector3;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The target line of the hand's table.
constexpr float kLineZ = 50.0f;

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
    bool Frame(const std::vector<FlipperHand::BallState>& balls) {
        now += kFrame;
        return hand.Decide(balls, aims, now);
    }
    // One strike of a ball resting at `along` on the bat that then crosses the line at x.
    void Shoot(float along, float x) {
        ASSERT_TRUE(Frame({Ball({along, 1.0f, 1.75f})}));
        Frame({Ball({x, 1.0f, kLineZ - 1.0f}, {0.0f, 0.0f, 80.0f})});
        Frame({Ball({x, 1.0f, kLineZ + 1.0f}, {0.0f, 0.0f, 80.0f})});
        // The ball leaves the table: the shot is filed; the bat comes down.
        for (int i = 0; i < 60; ++i)
            Frame({});
    }

    FlipperHand hand{Bat(), {kLineZ}};
    std::vector<ShotTable::Aim> aims;
    double now = 10.0;
};

TEST_F(FlipperHandTest, BallStatesAndWhetherTheBatSwings) {
    const struct {
        const char* what;
        Vector3 position;
        Vector3 velocity;
        bool press;
    } cases[] = {
        {"up the table", {4.0f, 1.0f, 40.0f}, {0.0f, 0.0f, -30.0f}, false},
        {"falling, lands on the bat in 0.05 s", {4.0f, 1.0f, 3.75f}, {0.0f, 0.0f, -40.0f}, true},
        {"falling, lands in 0.3 s", {4.0f, 1.0f, 10.75f}, {0.0f, 0.0f, -30.0f}, false},
        {"falling just past the tip", {8.5f, 1.0f, 3.75f}, {0.0f, 0.0f, -40.0f}, true},
        {"falling far past the tip", {11.0f, 1.0f, 3.75f}, {0.0f, 0.0f, -40.0f}, false},
        {"falling beside the pivot", {-1.0f, 1.0f, 3.75f}, {0.0f, 0.0f, -40.0f}, false},
        {"climbing away", {4.0f, 1.0f, 3.75f}, {0.0f, 0.0f, 40.0f}, false},
        {"slow and drifting", {4.0f, 1.0f, 6.0f}, {0.0f, 0.0f, -2.0f}, false},
        {"rolling on the bat, first point untried", {0.7f, 1.0f, 1.75f}, {3.0f, 0.0f, 0.0f}, true},
        {"on the bat past its points", {7.6f, 1.0f, 1.75f}, {3.0f, 0.0f, 0.0f}, true},
        {"below the bat's line", {4.0f, 1.0f, -4.0f}, {0.0f, 0.0f, -30.0f}, false},
    };
    for (const auto& c : cases) {
        FlipperHand fresh(Bat(), {kLineZ});
        EXPECT_EQ(fresh.Decide({Ball(c.position, c.velocity)}, aims, 1.0), c.press) << c.what;
    }
}

TEST_F(FlipperHandTest, AStrikeHoldsTheBatThenLetsItDownForAPause) {
    ASSERT_TRUE(Frame({Ball({0.7f, 1.0f, 1.75f})}));
    EXPECT_TRUE(hand.Busy());
    double held = 0.0;
    while (Frame({Ball({0.7f, 1.0f, 1.75f})}))
        held += kFrame;
    EXPECT_NEAR(held, FlipperHand::kStrikeHold, 2 * kFrame);
    EXPECT_FALSE(hand.Busy());
    // Still on the bat, the ball waits out the pause before the next strike.
    double paused = 0.0;
    while (!Frame({Ball({0.7f, 1.0f, 1.75f})}))
        paused += kFrame;
    EXPECT_NEAR(paused, FlipperHand::kReleasePause, 2 * kFrame);
}

TEST_F(FlipperHandTest, ABallRollingDownTheBatIsStruckWhereTheShotsReachTheTarget) {
    // The table learns from the strikes: a shot from distance d crosses the line at x = 3d.
    for (int bin = 0; bin < ShotTable::kBins; ++bin) {
        const float along = ShotTable::BinStart(bin) + 0.5f;
        Shoot(along, 3.0f * along);
    }
    EXPECT_EQ(hand.counts().trialShots, ShotTable::kBins);
    for (int bin = 0; bin < ShotTable::kBins; ++bin)
        EXPECT_EQ(hand.table().Shots(bin), 1);

    // The target sits where the shots from 5 along cross: the hand lets the ball roll past the
    // nearer points and strikes it in the bin of 5.
    aims = {{0, 15.0f, 1.0f, 1.0}};
    float along = 0.6f;
    while (!Frame({Ball({along, 1.0f, 1.75f}, {3.0f, 0.0f, 0.0f})}))
        along += 0.05f;
    EXPECT_EQ(ShotTable::BinOf(along), ShotTable::BinOf(5.0f)) << along;
    EXPECT_EQ(hand.counts().aimedShots, ShotTable::kBins + 1);
    Frame({Ball({15.0f, 1.0f, kLineZ - 1.0f}, {0.0f, 0.0f, 80.0f})});
    Frame({Ball({15.0f, 1.0f, kLineZ + 1.0f}, {0.0f, 0.0f, 80.0f})});
    Frame({});
    EXPECT_EQ(hand.counts().onTarget, 1);
}

TEST_F(FlipperHandTest, ABallHeldUpOnTheBatIsStruckAfterTheLongestWait) {
    // Only the last point's shots reach the target, but the ball sits still by the pivot.
    for (int bin = 0; bin < ShotTable::kBins; ++bin)
        Shoot(ShotTable::BinStart(bin) + 0.5f, bin + 1 == ShotTable::kBins ? 20.0f : 0.0f);
    aims = {{0, 20.0f, 1.0f, 1.0}};
    double waited = 0.0;
    while (!Frame({Ball({0.7f, 1.0f, 1.75f})}) && waited < 10.0)
        waited += kFrame;
    EXPECT_NEAR(waited, FlipperHand::kMaxWait, 2 * kFrame);
}

}  // namespace
