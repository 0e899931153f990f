#include <gtest/gtest.h>

#include "app/AutoPlayer.h"
#include "app/ComponentCatalog.h"
#include "app/PlayStats.h"
#include "game/IngameManager.h"
#include "game/Util.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/UiSystem.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/Flipper.h"
#include "playfield/PinballBoard.h"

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

    // Nobody plays the flippers: the ball drains on its own.
    for (int i = 0; i < 60 * 30 && State() == STATE::PLAY; ++i)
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

TEST_F(IngameSceneTest, AutoPlayerPlaysGamesToTheEndAndStartsAgain) {
    AutoPlayer bot(input);
    engine.AddSystem(&bot);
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
    EXPECT_EQ(bot.stats().ballsLost, 6);
    EXPECT_EQ(bot.stats().scores.size(), 2u);
    EXPECT_GT(flips, 0);
    std::printf("bot: %.1f simulated seconds for two games, %d flips\n", engine.clock().time,
                flips);
}

namespace {

// A ball left at rest on the back of a standing target, or where one used to stay trapped.
struct BackSpot {
    const char* where;
    Vector3 position;
    // The ball is back in play once it is below this z.
    float playZ;
};

}  // namespace

TEST_F(IngameSceneTest, ABallOnATargetBackRollsBackIntoPlay) {
    const BackSpot spots[] = {
        {"coin target back, left end", {-19.8f, 1.0f, 62.2f}, 57.0f},
        {"coin target back, middle", {-18.5f, 1.0f, 62.2f}, 57.0f},
        {"coin target back, right end", {-17.2f, 1.0f, 62.2f}, 57.0f},
        {"coin target, trapped at 68", {-18.5f, 1.0f, 68.0f}, 57.0f},
        {"drop bank back, left end", {7.2f, 1.0f, 91.2f}, 86.0f},
        {"drop bank, trapped behind", {5.2f, 1.0f, 92.6f}, 86.0f},
        {"drop bank back, middle", {11.5f, 1.0f, 91.2f}, 86.0f},
        {"drop bank back, right end", {15.1f, 1.0f, 91.2f}, 86.0f},
        {"drop bank, right corner under the arch", {16.5f, 1.0f, 92.0f}, 86.0f},
    };
    Seconds(0.7f);
    TapStart();
    for (const BackSpot& spot : spots) {
        SCOPED_TRACE(spot.where);
        ASSERT_EQ(State(), STATE::PLAY);
        ASSERT_FALSE(Balls().empty());
        Ball* ball = Balls().front().get();
        ball->transform().SetPosition(spot.position);
        ball->Rig->SetVelocity(Vector3(0.0f));
        float lowest = spot.position.z;
        for (int i = 0; i < 60 * 4 && lowest >= spot.playZ; ++i) {
            engine.Frame(kFrame);
            lowest = std::min(lowest, ball->transform().position().z);
        }
        EXPECT_LT(lowest, spot.playZ);
    }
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
