#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TableRun.h"
#include "app/AutoPlayer.h"
#include "app/PlayStats.h"
#include "game/IngameManager.h"
#include "platform/ads/InterstitialSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/CoinTargetPoint.h"
#include "playfield/DropTarget.h"
#include "playfield/Flipper.h"
#include "playfield/GateEntrance.h"
#include "playfield/GroupItem.h"
#include "playfield/GroupPoint.h"
#include "playfield/GroupTargetPoint.h"
#include "playfield/PinballBoard.h"
#include "playfield/Shooter.h"
#include "playfield/Slot.h"
#include "playfield/TargetPoint.h"
#include "playfield/Warp.h"

using platform::Vector2;
using platform::Vector3;
using STATE = IngameState::STATE;

namespace {

// The real "Ingame" scene, headless, with physics, input and the interface's touch handling.
class IngameSceneTest : public ::testing::Test, protected TableRun {
protected:
    IngameSceneTest() : TableRun({.seed = 3}) {}
    void SetUp() override { ASSERT_EQ(Load(), ""); }
};

TEST_F(IngameSceneTest, StartLaunchDrainLoseALifeCountAndPlayTheNextBall) {
    Seconds(0.1f);
    ASSERT_EQ(State(), STATE::READY);
    ASSERT_NE(manager->CurrBoard(), nullptr);
    Seconds(0.6f);
    TapStart();
    ASSERT_EQ(State(), STATE::PLAY);
    ASSERT_EQ(Balls().size(), 1u);
    Ball* ball = Balls().front().get();
    // Launched up the table: the ball climbs before the slope brings it back.
    Seconds(0.3f);
    EXPECT_GT(ball->transform().position().z, 0.0f);
    EXPECT_LT(ball->transform().position().y, 3.0f);
    const int firstNumber = ball->Number();

    // The ball goes down the middle, past the flippers, into the drain.
    ball->transform().SetPosition(Vector3(-3.5f, 1.0f, -4.0f));
    ball->Rig->SetVelocity(Vector3(0.0f, 0.0f, -20.0f));
    for (int i = 0; i < 60 * 3 && State() == STATE::PLAY; ++i)
        engine.Frame(kFrame);
    ASSERT_EQ(State(), STATE::CONTINUE_WAIT);
    EXPECT_TRUE(Balls().empty());
    Seconds(2.5f);
    EXPECT_EQ(State(), STATE::CONTINUE_WAIT);
    Seconds(0.7f);
    ASSERT_EQ(State(), STATE::PLAY);
    ASSERT_EQ(Balls().size(), 1u);
    EXPECT_EQ(Balls().front()->Number(), firstNumber + 1);
    EXPECT_TRUE(Balls().front()->gameObject().activeInHierarchy());
}

TEST_F(IngameSceneTest, HeldFlipperSwingsUpAndTheStartBallStaysOnTheTable) {
    StartGame();
    input.PressVirtual(platform::ScreenSide::Left, true);
    Seconds(0.3f);
    auto* left = manager->CurrBoard()->LeftFlipper.get();
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->Activated());
    // The bat's tip end has swung up the table.
    const Vector3 tip = left->transform().TransformPoint(Vector3(7.0f, 0.0f, 0.0f));
    EXPECT_GT(tip.z, 3.0f);
    input.PressVirtual(platform::ScreenSide::Left, false);
    Seconds(0.3f);
    EXPECT_FALSE(left->Activated());
    const Vector3 rest = left->transform().TransformPoint(Vector3(7.0f, 0.0f, 0.0f));
    EXPECT_LT(rest.z, 0.0f);
    for (const auto& ball : Balls()) {
        const Vector3 p = ball->transform().position();
        EXPECT_GT(p.x, -28.0f);
        EXPECT_LT(p.x, 28.0f);
        EXPECT_GT(p.y, -1.0f);
    }
}

}  // namespace

// The drain gap the player sees between the tips is the one the ball meets: a bat whose
// collider stops short of the drawn rubber lets balls fall through the tips.
TEST_F(IngameSceneTest, EachFlipperCollidesUpToTheEndOfItsDrawnRubber) {
    const std::vector<Flipper*> flippers = engine.FindObjectsOfType<Flipper>();
    ASSERT_EQ(flippers.size(), 2u);
    for (Flipper* flipper : flippers) {
        SCOPED_TRACE(flipper->gameObject().name);
        const auto* box = flipper->gameObject().GetComponent<platform::BoxCollider>();
        const platform::Transform* rubber = flipper->transform().Find("Rubber");
        ASSERT_NE(box, nullptr);
        ASSERT_NE(rubber, nullptr);
        const auto* drawn = rubber->gameObject().GetComponent<platform::MeshRenderer>();
        ASSERT_NE(drawn, nullptr);
        float drawnEnd = 0.0f;
        for (const Vector2& point : drawn->outline)
            drawnEnd = std::max(drawnEnd, std::abs(point.x));
        const float boxEnd = std::abs(box->center().x) + 0.5f * box->size().x;
        EXPECT_NEAR(boxEnd, drawnEnd, 0.25f);
    }
}

TEST_F(IngameSceneTest, AutoPlayerPlaysGamesToTheEndAndStartsAgain) {
    AutoPlayer bot(input);
    engine.AddSystem(&bot);
    // A life won on the mini board gives the game one more ball to lose.
    int livesWon = 0;
    manager->Events.LifeWon.Add([&livesWon](float) { ++livesWon; });
    int flips = 0;
    bool wasHeld = false;
    for (int i = 0; i < 60 * 600 && bot.stats().gamesPlayed < 2; ++i) {
        engine.Frame(kFrame);
        const bool held = manager->CurrBoard()->LeftFlipper->Activated() ||
                          manager->CurrBoard()->RightFlipper->Activated();
        flips += held && !wasHeld;
        wasHeld = held;
    }
    engine.RemoveSystem(&bot);
    EXPECT_EQ(bot.stats().gamesPlayed, 2);
    EXPECT_EQ(bot.stats().ballsLost, 6 + livesWon);
    EXPECT_EQ(bot.stats().scores.size(), 2u);
    EXPECT_GT(flips, 0);
    std::printf("bot: %.1f simulated seconds for two games, %d flips, %d lives won\n",
                engine.clock().time, flips, livesWon);
}

// An interstitial advert over the ready screen catches every touch: the bot closes it with its
// close button, as a player does, and then starts a game.
TEST_F(IngameSceneTest, AutoPlayerClosesAnAdvertOverTheReadyScreenAndPlays) {
    platform::InterstitialSettings quick;
    quick.startupDelaySeconds = 0.1f;
    quick.loadDelaySeconds = 0.1f;
    platform::InterstitialSdk ads(quick);
    engine.AddSystem(&ads);
    ads.InitInterstitial();
    Seconds(0.2f);
    ads.LoadInterstitial();
    Seconds(0.2f);
    ads.ShowInterstitial();
    Seconds(0.1f);
    ASSERT_TRUE(ads.IsShowing());
    ASSERT_EQ(State(), STATE::READY);
    AutoPlayer bot(input);
    engine.AddSystem(&bot);
    Seconds(3.0f);
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_EQ(State(), STATE::PLAY);
    engine.RemoveSystem(&bot);
    engine.RemoveSystem(&ads);
}

namespace {

// A ball left at rest on the back of a standing target, or where one used to stay trapped.
struct BackSpot {
    std::string where;
    Vector3 position;
    // The ball is back in play once it is below this z.
    float playZ;
};

}  // namespace

TEST_F(IngameSceneTest, ABallOnATargetBackRollsBackIntoPlay) {
    std::vector<BackSpot> spots = {
        {"where the coin target used to trap balls", {-18.5f, 1.0f, 68.0f}, 57.0f},
        {"where the drop bank used to trap balls", {5.2f, 1.0f, 92.6f}, 86.0f},
        {"right corner under the arch", {16.5f, 1.0f, 92.0f}, 86.0f},
        {"corner of the left return guide and the wall", {-27.0f, 1.0f, 31.9f}, 28.0f},
        {"corner of the right return guide and the plunger lane's wall",
         {20.0f, 1.0f, 31.5f},
         28.0f},
    };
    // Just behind each standing target's back, wherever the table puts it.
    for (DropTarget* target : engine.FindObjectsOfType<DropTarget>()) {
        ASSERT_NE(target->Back.get(), nullptr);
        const Vector3 front = glm::normalize(target->transform().parent()->forward());
        const Vector3 behind = target->Back->transform().position() - front * 1.4f;
        spots.push_back({"behind " + target->gameObject().name,
                         {behind.x, 1.0f, behind.z},
                         target->transform().position().z - 3.0f});
    }
    StartGame();
    for (const BackSpot& spot : spots) {
        SCOPED_TRACE(spot.where);
        Ball* ball = Shoot(spot.position, Vector3(0.0f));
        ASSERT_NE(ball, nullptr);
        float lowest = spot.position.z;
        PlayUntil(6.0f, [&] {
            lowest = std::min(lowest, ball->transform().position().z);
            return lowest < spot.playZ;
        });
        EXPECT_LT(lowest, spot.playZ);
    }
}

TEST_F(IngameSceneTest, EveryDropTargetFaceFallsToABallRolledAtItAndTheBankPaysAndStandsUp) {
    auto* bank = engine.FindObjectOfType<GroupTargetPoint>();
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->Targets.size(), 3u);
    std::vector<DropTarget*> targets;
    for (const auto& target : bank->Targets)
        targets.push_back(target.get());
    auto* coinTarget = engine.FindObjectOfType<CoinTargetPoint>();
    ASSERT_NE(coinTarget, nullptr);
    targets.push_back(coinTarget);
    StartGame();
    const int scoreBefore = manager->Session.Score();
    for (DropTarget* target : targets) {
        SCOPED_TRACE(target->gameObject().name);
        ASSERT_FALSE(target->Down);
        // Rolled straight at the face from a few units in front of it, as a shot arrives.
        const Vector3 front = glm::normalize(target->transform().parent()->forward());
        const Vector3 start = target->transform().position() + front * 5.0f;
        ASSERT_NE(Shoot(Vector3(start.x, 1.0f, start.z), -front * 30.0f), nullptr);
        EXPECT_TRUE(PlayUntil(1.0f, [&] { return target->Down; }));
    }
    // Three targets at 200 and the bank's bonus once the last is down.
    Seconds(bank->ResetTime + 0.5f);
    EXPECT_GE(manager->Session.Score() - scoreBefore, 3 * 200 + bank->Score);
    for (const auto& target : bank->Targets)
        EXPECT_FALSE(target->Down) << target->gameObject().name;
}

TEST_F(IngameSceneTest, EachTopLaneLightsItsLampAndTheFourSpinTheSlot) {
    auto* slot = engine.FindObjectOfType<Slot>();
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->StartGroup.get(), nullptr);
    const auto& lamps = slot->StartGroup->items;
    ASSERT_EQ(lamps.size(), 4u);
    StartGame();
    for (const auto& lamp : lamps) {
        SCOPED_TRACE(lamp->transform().position().x);
        ASSERT_FALSE(slot->Rolling());
        ASSERT_FALSE(lamp->Activate);
        // A shot up the table under the lane, past everything below the lanes.
        const Vector3 underTheLane(lamp->transform().position().x, 1.0f, 87.0f);
        ASSERT_NE(Shoot(underTheLane, Vector3(0.0f, 0.0f, 40.0f)), nullptr);
        EXPECT_TRUE(PlayUntil(1.0f, [&] { return lamp->Activate; }));
    }
    Seconds(0.1f);
    EXPECT_TRUE(slot->Rolling());
}

TEST_F(IngameSceneTest, ABallRollingAcrossTheTopCannotPassOverTheLaneGuides) {
    auto* slot = engine.FindObjectOfType<Slot>();
    ASSERT_NE(slot, nullptr);
    float left = 1e9f;
    float right = -1e9f;
    for (const auto& lamp : slot->StartGroup->items) {
        left = std::min(left, lamp->transform().position().x);
        right = std::max(right, lamp->transform().position().x);
    }
    struct Roll {
        const char* from;
        float x;
        float vx;
    };
    // Along the arch, from beside the outer lanes towards the other side.
    const Roll rolls[] = {{"the right", right + 4.5f, -45.0f}, {"the left", left - 4.5f, 45.0f}};
    StartGame();
    for (const Roll& roll : rolls) {
        SCOPED_TRACE(roll.from);
        Ball* ball = Shoot(Vector3(roll.x, 1.0f, 96.2f), Vector3(roll.vx, 0.0f, 4.0f));
        ASSERT_NE(ball, nullptr);
        PlayUntil(1.5f, [&] {
            const Vector3 p = ball->transform().position();
            if (p.z < 91.0f)
                return true;
            // Up among the lanes the ball stays in the lane it reached or on its own side.
            if (roll.vx < 0.0f)
                EXPECT_GT(p.x, left) << "at z " << p.z;
            else
                EXPECT_LT(p.x, right) << "at z " << p.z;
            return false;
        });
    }
}

namespace {

// What the routes of the table lead to, found once on the loaded table, and the ball shot in.
struct RouteMarks {
    Vector3 tableOrigin{0.0f};
    Vector3 lowerWarp{0.0f};
    Vector3 leftTunnel{0.0f};
    std::vector<const GroupItem*> topLanes;
    const Shooter* shooter = nullptr;
    const Ball* ball = nullptr;
};

bool ATopLaneIsLit(const RouteMarks& m) {
    return std::any_of(m.topLanes.begin(), m.topLanes.end(),
                       [](const GroupItem* lamp) { return lamp->Activate; });
}
bool TheShooterHolds(const RouteMarks& m) {
    return m.shooter->NowEngaging();
}
bool TheShooterIsFree(const RouteMarks& m) {
    return !m.shooter->NowEngaging();
}
bool LeftOfThePlungerLaneWall(const RouteMarks& m) {
    return m.ball->transform().position().x < 20.0f;
}

// One thing a route must do with the ball, in its time: counted from the shot, or from the end
// of the leg before for a leg `afterLast`.
struct Leg {
    const char* what;
    float seconds;
    bool (*done)(const RouteMarks&);
    bool afterLast = false;
};

// A shot into one of the table's routes: the ball put at `offset` from the route's mouth (y is
// the ball's height) moving at `velocity`, then the route's legs in turn, with play going on.
struct Route {
    const char* name;
    Vector3 RouteMarks::*mouth;
    Vector3 offset;
    Vector3 velocity;
    std::vector<Leg> legs;
};

void PrintTo(const Route& route, std::ostream* os) {
    *os << route.name;
}

const Route kRoutes[] = {
    {"TheWarpKicksTheBallUpIntoATopLane",
     &RouteMarks::lowerWarp,
     {0.0f, 1.0f, -2.5f},
     {0.0f, 0.0f, 8.0f},
     {{"into a top lane", 4.0f, ATopLaneIsLit}}},
    // Coming down the right side of the table above the lane's mouth; fired up the lane and
    // round the arch, the ball comes back onto the playfield, left of the lane wall.
    {"ABallAtThePlungerLaneEntranceIsCaughtFiredAndComesBackToPlay",
     &RouteMarks::tableOrigin,
     {25.0f, 1.0f, 52.0f},
     {0.0f, 0.0f, -10.0f},
     {{"caught by the shooter", 5.0f, TheShooterHolds},
      {"fired", 8.0f, TheShooterIsFree},
      {"back in play", 4.0f, LeftOfThePlungerLaneWall, true}}},
    // Up the left side into the tunnel's mouth, as a shot up the spinner lane arrives.
    {"TheTunnelFromTheLeftDropsTheBallIntoThePlungerLane",
     &RouteMarks::leftTunnel,
     {0.0f, 1.0f, -3.0f},
     {0.0f, 0.0f, 20.0f},
     {{"into the plunger lane", 5.0f, TheShooterHolds}}},
};

class IngameRouteTest : public IngameSceneTest, public ::testing::WithParamInterface<Route> {
protected:
    void SetUp() override {
        IngameSceneTest::SetUp();
        const auto warps = engine.FindObjectsOfType<Warp>();
        ASSERT_EQ(warps.size(), 2u);
        marks.lowerWarp =
            std::min(warps[0]->transform().position(), warps[1]->transform().position(),
                     [](const Vector3& a, const Vector3& b) { return a.z < b.z; });
        const GateEntrance* left = nullptr;
        for (const GateEntrance* mouth : engine.FindObjectsOfType<GateEntrance>()) {
            if (mouth->IsLeft)
                left = mouth;
        }
        ASSERT_NE(left, nullptr);
        marks.leftTunnel = left->transform().position();
        const Slot* slot = engine.FindObjectOfType<Slot>();
        ASSERT_NE(slot, nullptr);
        for (const auto& lamp : slot->StartGroup->items)
            marks.topLanes.push_back(lamp.get());
        marks.shooter = engine.FindObjectOfType<Shooter>();
        ASSERT_NE(marks.shooter, nullptr);
    }

    RouteMarks marks;
};

}  // namespace

TEST_P(IngameRouteTest, TakesTheBallWhereItLeads) {
    const Route& route = GetParam();
    StartGame();
    const Vector3 mouth = marks.*route.mouth;
    marks.ball = Shoot(Vector3(mouth.x, 0.0f, mouth.z) + route.offset, route.velocity);
    ASSERT_NE(marks.ball, nullptr);
    const long long shot = engine.clock().frameCount;
    long long legStart = shot;
    for (const Leg& leg : route.legs) {
        SCOPED_TRACE(leg.what);
        const long long from = leg.afterLast ? legStart : shot;
        const float left =
            leg.seconds - static_cast<float>(engine.clock().frameCount - from) * kFrame;
        ASSERT_TRUE(PlayUntil(left, [&] { return leg.done(marks); }));
        legStart = engine.clock().frameCount;
    }
    EXPECT_EQ(State(), STATE::PLAY);
}

INSTANTIATE_TEST_SUITE_P(Routes, IngameRouteTest, ::testing::ValuesIn(kRoutes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IngameSceneTest, ABallFlungUpAtBumperSpeedStaysUnderTheGlass) {
    // Places across the table, each with the ball thrown up and sideways far faster than any
    // kicker gives it.
    const Vector3 places[] = {{-14.0f, 1.0f, 69.0f},
                              {0.0f, 1.0f, 20.0f},
                              {-26.0f, 1.0f, 40.0f},
                              {20.0f, 1.0f, 88.0f},
                              {25.0f, 1.0f, 10.0f}};
    StartGame();
    for (const Vector3& place : places) {
        SCOPED_TRACE(place.x);
        ASSERT_FALSE(Balls().empty());
        Ball* ball = Balls().front().get();
        ball->transform().SetPosition(place);
        ball->Rig->SetVelocity(Vector3(place.x < 0.0f ? -60.0f : 60.0f, 160.0f, 40.0f));
        float highest = 0.0f;
        for (int i = 0; i < 60; ++i) {
            engine.Frame(kFrame);
            const Vector3 p = ball->transform().position();
            highest = std::max(highest, p.y);
            EXPECT_LT(std::abs(p.x), 28.0f);
        }
        // The lid's underside is 4 above the table: the centre stays a radius below it.
        EXPECT_LT(highest, 3.2f);
    }
}

TEST_F(IngameSceneTest, PlayStatsTellTheCauseOfEachLostBall) {
    struct Loss {
        const char* how;
        Vector3 position;
        Vector3 velocity;
    };
    // Each ball is put where it will be lost, moving on.
    const Loss losses[] = {
        {"down the middle", {-3.5f, 1.0f, -4.0f}, {0.0f, 0.0f, -20.0f}},
        {"down the left outlane", {-25.5f, 1.0f, 12.0f}, {0.0f, 0.0f, -20.0f}},
        {"down the right outlane", {18.8f, 1.0f, 12.0f}, {0.0f, 0.0f, -20.0f}},
        {"off the side of the table", {40.0f, 1.0f, 50.0f}, {0.0f, 0.0f, 0.0f}},
    };
    PlayStats stats;
    engine.AddSystem(&stats);
    StartGame();
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.how);
        // Three lives a game: after the game over the next game starts from the ready screen.
        if (State() == STATE::GAME_OVER) {
            manager->BackBtnCheck();
            Seconds(1.0f);
            TapStart();
        }
        ASSERT_EQ(State(), STATE::PLAY);
        Ball* ball = Balls().front().get();
        Seconds(0.3f);
        ball->transform().SetPosition(loss.position);
        ball->Rig->SetVelocity(loss.velocity);
        for (int i = 0; i < 60 * 3 && State() == STATE::PLAY; ++i)
            engine.Frame(kFrame);
        ASSERT_NE(State(), STATE::PLAY);
        Seconds(3.5f);
    }
    engine.RemoveSystem(&stats);
    const PlayStats::Figures& f = stats.figures();
    EXPECT_EQ(f.lostDrain, 1);
    EXPECT_EQ(f.lostOutlaneLeft, 1);
    EXPECT_EQ(f.lostOutlaneRight, 1);
    EXPECT_EQ(f.lostOffTable, 1);
    // Four balls of under a second each up to their loss; the time between balls is no play.
    EXPECT_GT(f.ballLifeSum, 1.2);
    EXPECT_LT(f.ballLifeSum, 6.0);
    EXPECT_LT(f.longestNoScore, 4.0);
}
