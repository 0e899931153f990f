#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/ComponentCatalog.h"
#include "app/PlayStats.h"
#include "game/IngameManager.h"
#include "game/Util.h"
#include "platform/ads/InterstitialSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiSystem.h"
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

constexpr float kFrame = 1.0f / 60.0f;

// The real "Ingame" scene, headless, with physics, input and the interface's touch handling.
class IngameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlayerPrefs::OpenInMemory();
        Util::SetEncryptBase();
        platform::Random::InitState(3);
        platform::Screen::SetSize(540, 960);
        RegisterAllComponents();
        engine.AddSystem(&input);
        engine.AddSystem(&ui);
        physics.Install(engine);
        ASSERT_EQ(engine.LoadSceneNow("Ingame"), "");
        manager = IngameManager::Current();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        engine.RemoveSystem(&ui);
        engine.RemoveSystem(&input);
    }
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
            engine.Frame(kFrame);
    }
    STATE State() const { return manager->StateCtrl->CurrState(); }
    // The ball in play, waiting for the next one to be launched after a loss.
    Ball* LiveBall() {
        for (int i = 0; i < 60 * 5 && (State() != STATE::PLAY || Balls().empty()); ++i)
            engine.Frame(kFrame);
        return State() == STATE::PLAY && !Balls().empty() ? Balls().front().get() : nullptr;
    }
    const std::vector<platform::Ref<Ball>>& Balls() const {
        return manager->BallCtrl->CurrentBallList();
    }
    // A finger down and up on the middle of the screen: the full-screen start button.
    void TapStart() {
        const Vector2 middle(270.0f, 480.0f);
        input.InjectTouch(40, middle, true);
        Seconds(0.1f);
        input.InjectTouch(40, middle, false);
        Seconds(0.1f);
    }

    platform::Engine engine;
    platform::InputSystem input;
    platform::UiSystem ui;
    platform::PhysicsSystem physics{platform::PhysicsSettings::LoadProject()};
    IngameManager* manager = nullptr;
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
    Seconds(0.7f);
    TapStart();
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
    Seconds(0.7f);
    TapStart();
    for (const BackSpot& spot : spots) {
        SCOPED_TRACE(spot.where);
        Ball* ball = LiveBall();
        ASSERT_NE(ball, nullptr);
        ball->transform().SetPosition(spot.position);
        ball->Rig->SetVelocity(Vector3(0.0f));
        float lowest = spot.position.z;
        for (int i = 0; i < 60 * 6 && lowest >= spot.playZ; ++i) {
            engine.Frame(kFrame);
            lowest = std::min(lowest, ball->transform().position().z);
        }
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
    Seconds(0.7f);
    TapStart();
    const int scoreBefore = manager->Session.Score();
    for (DropTarget* target : targets) {
        SCOPED_TRACE(target->gameObject().name);
        ASSERT_FALSE(target->Down);
        // Rolled straight at the face from a few units in front of it, as a shot arrives.
        const Vector3 front = glm::normalize(target->transform().parent()->forward());
        const Vector3 start = target->transform().position() + front * 5.0f;
        Ball* ball = LiveBall();
        ASSERT_NE(ball, nullptr);
        ball->transform().SetPosition(Vector3(start.x, 1.0f, start.z));
        ball->Rig->SetVelocity(-front * 30.0f);
        for (int i = 0; i < 60 && !target->Down; ++i)
            engine.Frame(kFrame);
        EXPECT_TRUE(target->Down);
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
    Seconds(0.7f);
    TapStart();
    for (const auto& lamp : lamps) {
        SCOPED_TRACE(lamp->transform().position().x);
        ASSERT_FALSE(slot->Rolling());
        ASSERT_FALSE(lamp->Activate);
        // A shot up the table under the lane, past everything below the lanes.
        Ball* ball = LiveBall();
        ASSERT_NE(ball, nullptr);
        ball->transform().SetPosition(Vector3(lamp->transform().position().x, 1.0f, 87.0f));
        ball->Rig->SetVelocity(Vector3(0.0f, 0.0f, 40.0f));
        for (int i = 0; i < 60 && !lamp->Activate; ++i)
            engine.Frame(kFrame);
        EXPECT_TRUE(lamp->Activate);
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
    Seconds(0.7f);
    TapStart();
    for (const Roll& roll : rolls) {
        SCOPED_TRACE(roll.from);
        Ball* ball = LiveBall();
        ASSERT_NE(ball, nullptr);
        ball->transform().SetPosition(Vector3(roll.x, 1.0f, 96.2f));
        ball->Rig->SetVelocity(Vector3(roll.vx, 0.0f, 4.0f));
        for (int i = 0; i < 90; ++i) {
            engine.Frame(kFrame);
            const Vector3 p = ball->transform().position();
            if (p.z < 91.0f)
                break;
            // Up among the lanes the ball stays in the lane it reached or on its own side.
            if (roll.vx < 0.0f)
                EXPECT_GT(p.x, left) << "at z " << p.z;
            else
                EXPECT_LT(p.x, right) << "at z " << p.z;
        }
    }
}

TEST_F(IngameSceneTest, TheWarpKicksTheBallUpIntoATopLane) {
    auto warps = engine.FindObjectsOfType<Warp>();
    ASSERT_EQ(warps.size(), 2u);
    Warp* lower = warps[0]->transform().position().z < warps[1]->transform().position().z
                      ? warps[0]
                      : warps[1];
    auto* slot = engine.FindObjectOfType<Slot>();
    ASSERT_NE(slot, nullptr);
    const auto& lamps = slot->StartGroup->items;
    Seconds(0.7f);
    TapStart();
    Ball* ball = LiveBall();
    ASSERT_NE(ball, nullptr);
    const Vector3 hole = lower->transform().position();
    ball->transform().SetPosition(Vector3(hole.x, 1.0f, hole.z - 2.5f));
    ball->Rig->SetVelocity(Vector3(0.0f, 0.0f, 8.0f));
    bool lit = false;
    for (int i = 0; i < 60 * 4 && !lit; ++i) {
        engine.Frame(kFrame);
        lit = std::any_of(lamps.begin(), lamps.end(), [](const auto& l) { return l->Activate; });
    }
    EXPECT_TRUE(lit);
}

TEST_F(IngameSceneTest, ABallAtThePlungerLaneEntranceIsCaughtFiredAndComesBackToPlay) {
    auto* shooter = engine.FindObjectOfType<Shooter>();
    ASSERT_NE(shooter, nullptr);
    Seconds(0.7f);
    TapStart();
    Ball* ball = LiveBall();
    ASSERT_NE(ball, nullptr);
    // Coming down the right side of the table above the lane's mouth.
    ball->transform().SetPosition(Vector3(25.0f, 1.0f, 52.0f));
    ball->Rig->SetVelocity(Vector3(0.0f, 0.0f, -10.0f));
    int frame = 0;
    for (; frame < 60 * 5 && !shooter->NowEngaging(); ++frame)
        engine.Frame(kFrame);
    ASSERT_TRUE(shooter->NowEngaging());
    for (; frame < 60 * 8 && shooter->NowEngaging(); ++frame)
        engine.Frame(kFrame);
    EXPECT_FALSE(shooter->NowEngaging());
    // Fired up the lane and round the arch: back on the playfield, left of the lane wall.
    bool backInPlay = false;
    for (int i = 0; i < 60 * 4 && !backInPlay; ++i) {
        engine.Frame(kFrame);
        backInPlay = ball->transform().position().x < 20.0f;
    }
    EXPECT_TRUE(backInPlay);
    EXPECT_EQ(State(), STATE::PLAY);
}

TEST_F(IngameSceneTest, TheTunnelFromTheLeftDropsTheBallIntoThePlungerLane) {
    GateEntrance* left = nullptr;
    for (GateEntrance* mouth : engine.FindObjectsOfType<GateEntrance>()) {
        if (mouth->IsLeft)
            left = mouth;
    }
    ASSERT_NE(left, nullptr);
    auto* shooter = engine.FindObjectOfType<Shooter>();
    ASSERT_NE(shooter, nullptr);
    Seconds(0.7f);
    TapStart();
    Ball* ball = LiveBall();
    ASSERT_NE(ball, nullptr);
    // Up the left side into the tunnel's mouth, as a shot up the spinner lane arrives.
    const Vector3 mouth = left->transform().position();
    ball->transform().SetPosition(Vector3(mouth.x, 1.0f, mouth.z - 3.0f));
    ball->Rig->SetVelocity(Vector3(0.0f, 0.0f, 20.0f));
    bool caught = false;
    for (int i = 0; i < 60 * 5 && !caught; ++i) {
        engine.Frame(kFrame);
        caught = shooter->NowEngaging();
    }
    EXPECT_TRUE(caught);
}

TEST_F(IngameSceneTest, ABallFlungUpAtBumperSpeedStaysUnderTheGlass) {
    // Places across the table, each with the ball thrown up and sideways far faster than any
    // kicker gives it.
    const Vector3 places[] = {{-14.0f, 1.0f, 69.0f},
                              {0.0f, 1.0f, 20.0f},
                              {-26.0f, 1.0f, 40.0f},
                              {20.0f, 1.0f, 88.0f},
                              {25.0f, 1.0f, 10.0f}};
    Seconds(0.7f);
    TapStart();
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
    Seconds(0.7f);
    TapStart();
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
