/*
 * Runs timed mini game rounds in a scene without physics and checks the clock, the ball spawner,
 * the cat spawner and the end of the round. The fixture wires one control to the manager, a
 * monster group with two routes and two dormant cats, using fixed intervals that the expected
 * times in the tests are worked out from. Starting a game starts the clock and both spawners
 * together; when the time is used up the state moves to game over and the spawners stop. The last
 * tests cover continuing after a video, restarting in mid-round, the separate best score and the
 * logo for each language.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../game/GameFlowFixture.h"
#include "game/DataManager.h"
#include "monsters/CatMonster.h"
#include "monsters/GroupMonster.h"
#include "monsters/MinigameControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using platform::Vector3;

namespace {

const std::vector<Vector3> kFirstRoute{
    {-10.0f, 0.0f, 60.0f}, {0.0f, 0.0f, 50.0f}, {10.0f, 0.0f, 60.0f}};
const std::vector<Vector3> kSecondRoute{{20.0f, 0.0f, 80.0f}, {20.0f, 0.0f, 70.0f}};
const Vector3 kSpawnPoint{0.0f, 1.0f, 26.0f};

// The game-flow scene named "Minigame" with a monster group holding two routes (and no monsters
// of its own), two dormant cats and the mini game control. Balls do not move (no physics), so
// the ball list changes only by the spawner and by the drains a test makes.
class MinigameFixture : public GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        // This must come before MakeControl, because the control picks its logo while it is being
        // made.
        platform::Device::SetLanguageOverride(platform::SystemLanguage::English);
        Build(true);
        DataManager::Instance()->VibeOn = false;
        group = MakeGroup();
        // MakeControl reads cats[0] and cats[1], so both have to exist by then.
        cats = {MakeCat("Cat0"), MakeCat("Cat1")};
        control = MakeControl();
        manager->MonsterGroup = group;
        control->MonsterGroup = group;
        manager->Minigame = control;
        Frames(1);
    }

    void TearDown() override {
        // The video hook and the language override are static and would otherwise carry over into
        // the next test.
        IngameUIManager::RewardedVideo = nullptr;
        platform::Device::SetLanguageOverride(std::nullopt);
        GameFlowFixture::TearDown();
    }

    platform::GameObject* MakeRoute(const std::string& name, const std::vector<Vector3>& points) {
        platform::GameObject* route = engine->CreateObject(name);
        // Waypoints are the children of the route object, and the order in which they are created
        // is the order in which a cat walks them.
        for (size_t i = 0; i < points.size(); ++i) {
            engine->CreateObject(name + "_" + std::to_string(i), route)
                ->transform()
                .SetPosition(points[i]);
        }
        return route;
    }

    GroupMonster* MakeGroup() {
        platform::GameObject* object = engine->CreateObject("MonsterGroup");
        // The object stays inactive until its routes are set, so the component does not become
        // active with an empty list.
        object->SetActive(false);
        auto* made = object->AddComponent<GroupMonster>();
        made->route = {MakeRoute("Route0", kFirstRoute), MakeRoute("Route1", kSecondRoute)};
        object->SetActive(true);
        return made;
    }

    CatMonster* MakeCat(const std::string& name) {
        platform::GameObject* object = engine->CreateObject(name);
        // Unlike the group and the control, the cat is left inactive. Together with IsDie set to
        // true this makes it dormant until a spawner brings it in.
        object->SetActive(false);
        object->transform().SetPosition(Vector3(0.0f, 1.0f, -30.0f));
        object->AddComponent<platform::BoxCollider>()->SetTrigger(true);
        auto* cat = object->AddComponent<CatMonster>();
        cat->Body = engine->CreateObject("Body", object);
        cat->SpawnWaitTime = 0.25f;
        cat->MaxHp = 3;
        cat->MoveSpeed = 6.0f;
        cat->IsDie = true;
        return cat;
    }

    MinigameControl* MakeControl() {
        platform::GameObject* object = engine->CreateObject("MinigameControl");
        // Activation comes last, when the logo image and both picture names are in place, since
        // the logo is chosen at that moment.
        object->SetActive(false);
        auto* made = object->AddComponent<MinigameControl>();
        platform::GameObject* spawn = engine->CreateObject("SpawnPosition", object);
        spawn->transform().SetPosition(kSpawnPoint);
        made->SpawnPosition = spawn;
        made->PlayTime = 90.0f;
        // At most one ball per 0.5 s and one cat per 2 s, with three balls on the table at most.
        // Tests count on these values when they choose how long to wait.
        made->BallInterval = 0.5f;
        made->MonsterInterval = 2.0f;
        made->MaxBallCount = 3;
        made->SpawnAngleMin = -20.0f;
        made->SpawnAngleMax = 20.0f;
        made->SpawnForceMin = 30.0f;
        made->SpawnForceMax = 40.0f;
        made->Monsters = {cats[0], cats[1]};
        timerText = engine->CreateObject("TimerText")->AddComponent<platform::Text>();
        made->TimerText = timerText;
        logo = engine->CreateObject("MiniLogo")->AddComponent<platform::Image>();
        made->MiniLogo = logo;
        made->MinilogoJp = "ui/minigame_ja.png";
        made->MinilogoEng = "ui/minigame_en.png";
        object->SetActive(true);
        return made;
    }

    const std::string& Timer() const { return timerText->text; }

    // Runs frames while the round is on; returns the frames run.
    int PlayToTheEnd(int maxFrames = 60 * 200) {
        int frames = 0;
        // The frame limit of 12000 keeps a round that does not end from hanging the run. The
        // caller's check of the state then reports it.
        while (State() == STATE::PLAY && frames < maxFrames) {
            Frames(1);
            ++frames;
        }
        return frames;
    }

    GroupMonster* group = nullptr;
    std::vector<CatMonster*> cats;
    MinigameControl* control = nullptr;
    platform::Text* timerText = nullptr;
    platform::Image* logo = nullptr;
};

TEST(MinigameTimeFormat, WholeMinutesAndSecondsOfAtLeastTwoDigits) {
    // Fractions are cut off, not rounded: 89.99 gives 1 minute and 29 seconds, and 0.01 already
    // reads as zero. Minutes are padded to two digits but may grow wider, as 6000 seconds shows.
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {
        {89.99f, "01 : 29"}, {60.0f, "01 : 00"},  {59.99f, "00 : 59"}, {5.5f, "00 : 05"},
        {0.01f, "00 : 00"},  {600.0f, "10 : 00"}, {125.0f, "02 : 05"}, {6000.0f, "100 : 00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MinigameControl::FormatTime(c.seconds), c.shown) << c.seconds;
}

using MinigameClockTest = MinigameFixture;

TEST_F(MinigameClockTest, ShowsTheTimeLeftFromTheFirstFrameAndBelowAMinute) {
    StartGame();
    ASSERT_EQ(State(), STATE::PLAY);
    Frames(1);
    // The first frames have already taken a little off the 90 seconds, and cutting the fraction
    // turns 89.98 or so into 29 seconds.
    EXPECT_EQ(Timer(), "01 : 29");
    std::string before;
    while (control->gameTime >= 60.0f) {
        // The text is saved before each frame, so after the loop it holds the last one shown while
        // at least 60 seconds were left.
        before = Timer();
        Frames(1);
    }
    EXPECT_EQ(before, "01 : 00");
    EXPECT_EQ(Timer(), "00 : 59");
    EXPECT_EQ(State(), STATE::PLAY);
}

TEST_F(MinigameClockTest, TimeUpShowsZeroVibratesWhenOnAndEndsTheGameInOneFrame) {
    for (const bool vibeOn : {true, false}) {
        SCOPED_TRACE(vibeOn ? "vibration on" : "vibration off");
        // The second pass begins on the game over screen left by the first and has to return to
        // the ready screen before starting again.
        if (State() != STATE::READY)
            manager->BackToReady();
        DataManager::Instance()->VibeOn = vibeOn;
        control->PlayTime = 1.0f;
        StartGame();
        bool vibratedEarly = false;
        std::string endFrameLog;
        while (State() == STATE::PLAY) {
            // A vibration is visible only as a line on stderr. Capturing one frame at a time tells
            // whether it came in the frame that ended the round or in an earlier one.
            testing::internal::CaptureStderr();
            Frames(1);
            const std::string log = testing::internal::GetCapturedStderr();
            const bool vibrated = log.find("Device::Vibrate()") != std::string::npos;
            if (State() == STATE::PLAY)
                vibratedEarly = vibratedEarly || vibrated;
            else
                endFrameLog = log;
        }
        EXPECT_EQ(State(), STATE::GAME_OVER);
        EXPECT_FALSE(vibratedEarly);
        // Comparing with vibeOn covers both passes: the line must be there when vibration is on
        // and absent when it is off.
        EXPECT_EQ(endFrameLog.find("Device::Vibrate()") != std::string::npos, vibeOn);
        EXPECT_EQ(Timer(), MinigameControl::kTimeUpText);
        EXPECT_EQ(control->gameTime, 0.0f);
        // Game over switched every cat off through ObjectOff.
        for (CatMonster* cat : cats)
            EXPECT_TRUE(cat->IsDie);
        // The spawners stop: the table gets no more balls once the time is up.
        ballControl->RemoveAllBall();
        Seconds(1.0f);
        EXPECT_EQ(BallCount(), 0u);
    }
}

TEST_F(MinigameClockTest, EndsOnlyByTheClockInTheFrameAfterTheTimeRunsOut) {
    control->PlayTime = 0.51f;
    StartGame();
    int framesAtOrBelowZero = 0;
    while (State() == STATE::PLAY) {
        // Counted before each frame, so this sees the state the previous frame left. The clock
        // passes zero in one frame while the state is still PLAY, and the next frame ends the
        // game, which gives exactly one.
        if (control->gameTime <= 0.0f)
            ++framesAtOrBelowZero;
        Frames(1);
    }
    EXPECT_EQ(framesAtOrBelowZero, 1);
    EXPECT_EQ(State(), STATE::GAME_OVER);
}

using MinigameBallTest = MinigameFixture;

TEST_F(MinigameBallTest, SpawnsUpToMaxBallCountAtTheSpawnPointWithinTheRanges) {
    StartGame();
    EXPECT_EQ(BallCount(), 1u);
    // Balls come at about 0, 0.5 and 1 s, so the table has been full for two seconds and the limit
    // of three has been tested several times over.
    Seconds(3.0f);
    ASSERT_EQ(BallCount(), 3u);
    for (const auto& ball : ballControl->CurrentBallList()) {
        ASSERT_TRUE(ball);
        EXPECT_TRUE(ball->gameObject().activeSelf());
        const Vector3 p = ball->transform().position();
        // Without physics the balls stay where they were created and keep their launch velocity,
        // so both can be checked long after the shot.
        EXPECT_NEAR(glm::distance(p, kSpawnPoint), 0.0f, 1e-4f);
        const Vector3 v = ball->Rig->velocity();
        EXPECT_EQ(v.y, 0.0f);
        const float speed = glm::length(v);
        EXPECT_GE(speed, 30.0f - 1e-3f);
        EXPECT_LE(speed, 40.0f + 1e-3f);
        // The angle is measured from the +z axis towards +x, so 0 means straight up the table.
        const float angle = glm::degrees(std::atan2(v.x, v.z));
        EXPECT_GE(angle, -20.0f - 1e-3f);
        EXPECT_LE(angle, 20.0f + 1e-3f);
    }
}

TEST_F(MinigameBallTest, AFullTableWaitsForADrainAndTheIntervalAfterTheLastCreation) {
    StartGame();
    Seconds(3.0f);
    ASSERT_EQ(BallCount(), 3u);
    // The interval is long over: the first frame with a free place brings the next ball.
    DrainFirstBall();
    EXPECT_EQ(BallCount(), 2u);
    Frames(1);
    EXPECT_EQ(BallCount(), 3u);
    // Right after a creation the interval runs first, whatever drains in the meantime.
    DrainFirstBall();
    // 0.4 s is short of the 0.5 s interval, and the further 0.15 s takes the wait past it.
    Seconds(0.4f);
    EXPECT_EQ(BallCount(), 2u);
    Seconds(0.15f);
    EXPECT_EQ(BallCount(), 3u);
}

TEST_F(MinigameBallTest, BallsLeftOnTheTableAreRemovedBeforeTheFirstShot) {
    ballControl->CreateTestBall(Vector3(5.0f, 1.0f, 40.0f), Vector3(0.0f));
    ballControl->CreateTestBall(Vector3(-5.0f, 1.0f, 40.0f), Vector3(0.0f));
    // References are taken before the start because the list is refilled by it. They turn false
    // once their balls are destroyed.
    const platform::Ref<Ball> left0 = ListedBall(0);
    const platform::Ref<Ball> left1 = ListedBall(1);
    StartGame();
    EXPECT_FALSE(left0);
    EXPECT_FALSE(left1);
    // The one ball left is the spawner's first shot, which is fired during StartGame itself.
    ASSERT_EQ(BallCount(), 1u);
    EXPECT_NEAR(glm::distance(ListedBall(0)->transform().position(), kSpawnPoint), 0.0f, 1e-4f);
}

TEST_F(MinigameBallTest, DrainingEveryBallCostsNoLife) {
    StartGame();
    Seconds(1.5f);
    // An empty table would normally cost a life. Here the round goes on, and the spawner refills
    // the table once its interval has passed.
    while (BallCount() > 0)
        DrainFirstBall();
    EXPECT_EQ(State(), STATE::PLAY);
    EXPECT_EQ(manager->Session.Lives(), 3);
    Seconds(0.6f);
    EXPECT_GT(BallCount(), 0u);
    EXPECT_EQ(State(), STATE::PLAY);
}

TEST_F(MinigameBallTest, PauseCreateHoldsBothSpawnersWhileTheClockRuns) {
    control->PauseCreate = true;
    StartGame();
    Seconds(3.0f);
    EXPECT_EQ(BallCount(), 0u);
    // A second cat at 2 s would have turned the counter back to 0, so a value of 1 after 3 s shows
    // that it was held back.
    EXPECT_EQ(control->monsterCount, 1);
    // Three of the 90 seconds are gone, leaving about 87, so the clock was not held with the
    // spawners.
    EXPECT_LT(control->gameTime, 87.1f);
    control->PauseCreate = false;
    Frames(1);
    EXPECT_EQ(BallCount(), 1u);
}

using MinigameCatTest = MinigameFixture;

// Cats are due at 0, 2 and 4 s, and the checks fall roughly 0.1 s after each. The counter holds
// the index of the next cat and wraps at two, so it reads 1, 0 and 1 after the three spawns.
TEST_F(MinigameCatTest, CatsWalkTheGroupsFirstRouteInTurnAndTheThirdSpawnRestartsTheFirst) {
    StartGame();
    EXPECT_EQ(control->monsterCount, 1);
    Seconds(0.1f);
    CatMonster* first = cats[0];
    EXPECT_FALSE(first->IsDie);
    EXPECT_TRUE(cats[1]->IsDie);
    EXPECT_NEAR(first->transform().position().x, kFirstRoute[0].x, 1e-4f);
    EXPECT_NEAR(first->transform().position().z, kFirstRoute[0].z, 1e-4f);
    // The cat is on its way (moved along the route) and has taken a hit when its turn comes again.
    Seconds(1.0f);
    // Moving the cat off its start point and taking one of its 3 hit points makes the restart
    // visible: both position and health must be back at their initial values after the third
    // spawn.
    first->transform().SetPosition(Vector3(-4.0f, 1.0f, 55.0f));
    first->Hit();
    EXPECT_EQ(first->CurHp(), 2);

    Seconds(1.0f);
    EXPECT_FALSE(cats[1]->IsDie);
    EXPECT_EQ(control->monsterCount, 0);
    Seconds(2.0f);
    EXPECT_EQ(control->monsterCount, 1);
    EXPECT_FALSE(first->IsDie);
    EXPECT_EQ(first->CurHp(), first->MaxHp);
    EXPECT_NEAR(first->transform().position().x, kFirstRoute[0].x, 1e-4f);
    EXPECT_NEAR(first->transform().position().z, kFirstRoute[0].z, 1e-4f);
    for (CatMonster* cat : cats) {
        // Both cats use route 0. Unlike the group's random choice, the mini game does not spread
        // them over the routes.
        EXPECT_EQ(cat->RouteID(), 0);
        ASSERT_EQ(cat->WayPoints().size(), kFirstRoute.size());
        for (size_t i = 0; i < kFirstRoute.size(); ++i)
            EXPECT_NEAR(glm::distance(cat->WayPoints()[i], kFirstRoute[i]), 0.0f, 1e-4f);
    }
}

TEST_F(MinigameCatTest, WithoutCatsOrRouteTheRoundStillRunsToItsEnd) {
    // An empty cat list must not stop the round: the ball spawner still fires its first ball and
    // the clock runs out after a second.
    control->Monsters.clear();
    control->PlayTime = 1.0f;
    StartGame();
    EXPECT_EQ(BallCount(), 1u);
    PlayToTheEnd();
    EXPECT_EQ(State(), STATE::GAME_OVER);
}

using MinigameRoundTest = MinigameFixture;

TEST_F(MinigameRoundTest, ContinueByVideoStartsTheClockAgainAndKeepsTheScore) {
    control->PlayTime = 1.0f;
    StartGame();
    manager->Events.Score(Vector3(0.0f), 700, ScoreKind::Bumper);
    PlayToTheEnd();
    ASSERT_EQ(State(), STATE::GAME_OVER);

    IngameUIManager::RewardedVideo = [](const IngameUIManager::VideoResult& done) { done(""); };
    // A length different from the first round's shows that the continued clock starts from the
    // full PlayTime and not from what was left.
    control->PlayTime = 30.0f;
    ui->OnContinueVideoClick();
    EXPECT_EQ(State(), STATE::AD_CONTINUE_PLAY);
    Seconds(1.2f);
    ASSERT_EQ(State(), STATE::PLAY);
    EXPECT_EQ(manager->Session.Score(), 700);
    // The hidden start ball of the continue is gone; the spawner's ball is in play.
    ASSERT_EQ(BallCount(), 1u);
    EXPECT_TRUE(ListedBall(0)->gameObject().activeSelf());
    EXPECT_GT(control->gameTime, 29.0f);
    const float before = control->gameTime;
    Frames(30);
    // Thirty frames must take off exactly thirty frames' time. A clock left over from the first
    // round would take off more.
    EXPECT_NEAR(before - control->gameTime, 30 * kFrame, 1e-3f);
    PlayToTheEnd();
    EXPECT_EQ(State(), STATE::GAME_OVER);
    EXPECT_EQ(manager->Session.Score(), 700);
}

TEST_F(MinigameRoundTest, ARestartReplacesTheRunningRoundInsteadOfAddingASecondOne) {
    StartGame();
    Seconds(5.0f);
    // After 5 s three cats have spawned, so this is 1. The counter is not reset by a restart, and
    // the new round's first cat moves it to 0.
    const int catsBefore = control->monsterCount;
    manager->RestartGame();
    ASSERT_EQ(State(), STATE::PLAY);
    // The new round's clock has already taken its first step when RestartGame returns.
    EXPECT_NEAR(control->gameTime, 90.0f - kFrame, 1e-3f);
    const float before = control->gameTime;
    // One ball spawner: the old one would add a ball to the emptied table at once.
    Frames(1);
    EXPECT_EQ(BallCount(), 1u);
    // Together with the frame above this makes 90 frames, long enough to pass the old spawner's
    // next turn but too short for the new spawner's second cat at 2 s.
    Frames(89);
    // One clock: each frame takes one frame's time off.
    EXPECT_NEAR(before - control->gameTime, 90 * kFrame, 1e-3f);
    // One monster spawner: the restart spawned one cat; the old spawner's next turn (1 s after
    // the restart) brought none.
    EXPECT_EQ(control->monsterCount, (catsBefore + 1) % 2);
}

TEST_F(MinigameRoundTest, TheBestScoreIsTheMiniGamesOwn) {
    platform::PlayerPrefs::SetInt(DataManager::KEY_MAIN_HIGHSCORE, 5000);
    // The score of 700 beats the mini game's 300 but not the main game's 5000, so comparing with
    // or writing to the wrong key would show in one of the two checks.
    platform::PlayerPrefs::SetInt(DataManager::KEY_MINI_HIGHSCORE, 300);
    control->PlayTime = 1.0f;
    StartGame();
    manager->Events.Score(Vector3(0.0f), 700, ScoreKind::Bumper);
    PlayToTheEnd();
    ASSERT_EQ(State(), STATE::GAME_OVER);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(DataManager::KEY_MINI_HIGHSCORE, 0), 700);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(DataManager::KEY_MAIN_HIGHSCORE, 0), 5000);
}

TEST_F(MinigameRoundTest, TheLogoFollowsTheSystemLanguage) {
    EXPECT_EQ(logo->sprite, "ui/minigame_en.png");
    platform::Device::SetLanguageOverride(platform::SystemLanguage::Japanese);
    // The first control is switched off so that only the new one is active. MakeControl also
    // replaces the fixture's logo pointer, hence the check through the new control's own field.
    control->gameObject().SetActive(false);
    MinigameControl* japanese = MakeControl();
    // The override is gone before the picture is read, so the Japanese logo must have been chosen
    // when the control was made.
    platform::Device::SetLanguageOverride(std::nullopt);
    EXPECT_EQ(japanese->MiniLogo->sprite, "ui/minigame_ja.png");
}

}  // namespace
