/*
 * Plays the bonus board that interrupts the main game: a show deals prizes to the goals, pauses
 * the table and drops a ball of its own. The first goal hit pays out, the board hides, and the
 * main game resumes after a count. The fixture builds the camera, the board with its spawn point
 * and six goals, and lets one frame run so that the board has its ball before a test starts. Tests
 * report goal hits by calling the trigger handler directly, then step through the waits using the
 * board's own timing fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "../playfield/TableFixture.h"
#include "monsters/MiniBoard.h"
#include "monsters/MiniboardGoal.h"
#include "monsters/RegisterMonsterComponents.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "playfield/Ball.h"
#include "playfield/CameraContorl.h"
#include "playfield/RegisterPlayfieldComponents.h"

using platform::Vector2;
using platform::Vector3;

namespace {

// Pictures are matched to prizes by position: entry i belongs to entry i of the board's
// goalScores, so the order here must follow that list.
const std::vector<std::string> kPictures{"p100.png",  "p300.png", "p500.png",
                                         "p1000.png", "p0.png",   "p1.png"};

class MiniBoardTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // The registered execution order makes the mini board start after the manager.
        RegisterPlayfieldComponents();
        RegisterMonsterComponents();
        platform::GameObject* camera = engine->CreateObject("Camera");
        camera->transform().SetPosition(Vector3(0.0f, 150.0f, -45.0f));
        camera->AddComponent<platform::Camera>();
        manager->CamCtrl = camera->AddComponent<CameraContorl>();
        // The camera's own place is handed over as its start position, and the camera offset test
        // depends on where it stands relative to the board.
        manager->CamCtrl->StartPosition = camera->transform().position();

        platform::GameObject* object = engine->CreateObject("MiniBoard", root);
        object->transform().SetPosition(Vector3(0.0f, 110.0f, -20.0f));
        small = engine->CreateObject("Board", object);
        small->transform().SetLocalPosition(Vector3(0.0f, 0.0f, 1.0f));
        spawn = engine->CreateObject("Spawn", small);
        spawn->transform().SetLocalPosition(Vector3(0.0f, 1.0f, 18.0f));
        mini = object->AddComponent<MiniBoard>();
        mini->Board = small;
        mini->BallSpawnPos = spawn;
        mini->SpawnParticle =
            engine->CreateObject("Burst", small)->AddComponent<platform::ParticleSystem>();
        mini->GoalSprs = kPictures;
        mini->BoardWidth = 6.0f;
        for (int i = 0; i < 6; ++i) {
            platform::GameObject* goal = engine->CreateObject("Goal" + std::to_string(i), small);
            goal->AddComponent<platform::SpriteRenderer>();
            auto* g = goal->AddComponent<MiniboardGoal>();
            g->Board = mini;
            mini->Goals.emplace_back(g);
        }
        Create();
        Frames(1);
    }

    void Play() {
        StartGame();
        // The state is set by hand, because ShowMiniBoard does nothing on the ready screen.
        state->ChangeState(STATE::PLAY);
        Frames(2);
    }

    // Finds a goal by the prize it was dealt, so it is useful only after a show. Before the first
    // deal the scores are 0, and a prize that was not dealt gives nullptr.
    MiniboardGoal* GoalWith(int prize) const {
        for (const auto& goal : mini->Goals) {
            if (goal->score == prize)
                return goal.get();
        }
        return nullptr;
    }
    void Enter(MiniboardGoal* goal) { goal->OnTriggerEnter(*ballCollider); }
    // Seconds from a goal to the main game running again: the payout, the hiding, the count.
    float PayoutAndCount() const {
        // The closing 3 seconds stand for the count that runs once the board is hidden.
        return mini->BallWaitTime + mini->ScoreAniTime + MiniBoard::kAfterPayoutWait +
               mini->BoardHideTime + 3.0f;
    }

    platform::GameObject* small = nullptr;
    platform::GameObject* spawn = nullptr;
    MiniBoard* mini = nullptr;
};

TEST_F(MiniBoardTest, ItsBallIsACopyOfAnExtraBallUnderTheHiddenBoard) {
    ASSERT_TRUE(mini->boardBall);
    EXPECT_EQ(mini->boardBall->transform().parent(), &small->transform());
    EXPECT_FALSE(small->activeSelf());
    // rfind with start position 0 can match only at the beginning, so this checks that the name
    // starts with "ExBall".
    EXPECT_EQ(mini->boardBall->gameObject().name.rfind("ExBall", 0), 0u);
    // Not in play: the ball control does not list it.
    Play();
    EXPECT_EQ(BallCount(), 1u);
    // The offset is the camera position minus the board object's: (0, 150, -45) - (0, 110, -20) =
    // (0, 40, -25).
    EXPECT_EQ(mini->camOffset, Vector3(0.0f, 40.0f, -25.0f));
}

TEST_F(MiniBoardTest, EveryShowDealsEachPrizeToExactlyOneGoalWithItsPicture) {
    for (int show = 0; show < 20; ++show) {
        mini->SetRandomScore();
        // A multiset keeps duplicates, so a prize dealt twice shows up here as well as one left
        // out.
        std::multiset<int> dealt;
        for (const auto& goal : mini->Goals) {
            dealt.insert(goal->score);
            const auto index = static_cast<size_t>(
                std::find(mini->goalScores.begin(), mini->goalScores.end(), goal->score) -
                mini->goalScores.begin());
            // at() throws on an index past the pictures instead of reading beyond them.
            EXPECT_EQ(goal->render->sprite, kPictures.at(index));
        }
        EXPECT_EQ(dealt, (std::multiset<int>{0, 1, 100, 300, 500, 1000}));
    }
}

TEST_F(MiniBoardTest, FewerGoalsGetOnlyTheFirstPrizes) {
    // With two goals gone, prizes 0 and 1 are not dealt. Four goals giving four different values
    // also shows that none was dealt twice.
    mini->Goals.resize(4);
    mini->SetRandomScore();
    std::set<int> dealt;
    for (const auto& goal : mini->Goals)
        dealt.insert(goal->score);
    EXPECT_EQ(dealt, (std::set<int>{100, 300, 500, 1000}));
}

TEST_F(MiniBoardTest, OnlyInPlayTheShowPausesTheGameAndDropsTheBall) {
    // On the ready screen (paused already) nothing is dealt or shown.
    mini->ShowMiniBoard();
    EXPECT_FALSE(small->activeSelf());
    EXPECT_EQ(mini->Goals[0]->score, 0);
    EXPECT_TRUE(mini->goalID.empty());
    Play();
    // The main ball is set moving first, so that the kinematic check at the end is made on a ball
    // that was in motion.
    ListedBall(0)->Rig->SetVelocity(Vector3(3.0f, 0.0f, 20.0f));
    mini->ShowMiniBoard();
    EXPECT_TRUE(small->activeSelf());
    EXPECT_TRUE(mini->playBoard);
    EXPECT_TRUE(manager->Pause);
    EXPECT_EQ(small->transform().localScale(), Vector3(manager->CamCtrl->GetMiniBoardSize()));
    platform::GameObject& ball = mini->boardBall->gameObject();
    EXPECT_TRUE(ball.activeSelf());
    const Vector3 p = ball.transform().position();
    // The spawn point is read after the show, since the board's new scale also shifts its children
    // in the world.
    const Vector3 s = spawn->transform().position();
    EXPECT_LE(std::abs(p.x - s.x), mini->BoardWidth);
    EXPECT_FLOAT_EQ(p.z, s.z);
    EXPECT_LE(std::abs(mini->boardBall->Rig->velocity().x), 1.0f);
    Frames(2);
    EXPECT_TRUE(ListedBall(0)->Rig->isKinematic());
}

// One prize with the score and lives it must add. Prize 1 is the extra life, which adds no score.
struct PrizeCase {
    const char* name;
    int prize;
    int scoreGain;
    int lifeGain;
};

class PrizeCases : public MiniBoardTest, public ::testing::WithParamInterface<PrizeCase> {};

TEST_P(PrizeCases, OnlyTheFirstGoalPaysAndTheGameResumesAfterTheCount) {
    const PrizeCase& c = GetParam();
    Play();
    mini->ShowMiniBoard();
    const int score = Score();
    const int lives = manager->Session.Lives();
    MiniboardGoal* first = GoalWith(c.prize);
    ASSERT_NE(first, nullptr);
    Enter(first);
    // The second goal always carries a different prize that is worth points. In the "Nothing"
    // case, for example, a second payout would add 1000 and break the score check.
    Enter(GoalWith(c.prize == 1000 ? 500 : 1000));
    EXPECT_FALSE(mini->boardBall->enabled());
    const float total = PayoutAndCount();
    // The resume is bracketed: the game is still paused 0.3 s before the computed end and running
    // 0.2 s after it.
    Seconds(total - 0.3f);
    EXPECT_TRUE(manager->Pause);
    EXPECT_TRUE(ListedBall(0)->Rig->isKinematic());
    EXPECT_FALSE(small->activeSelf());
    Seconds(0.5f);
    EXPECT_FALSE(manager->Pause);
    EXPECT_EQ(Score(), score + c.scoreGain);
    EXPECT_EQ(manager->Session.Lives(), lives + c.lifeGain);
    EXPECT_FALSE(mini->boardBall->gameObject().activeSelf());
    // The goal disabled the ball component, which must be enabled again by now for the next show.
    EXPECT_TRUE(mini->boardBall->enabled());
    EXPECT_FALSE(mini->playBoard);
    // The life prize is left out, as the position check applies to score popups only.
    if (c.prize != MiniBoard::kLifePrize) {
        const Vector3 at = small->transform().position() + MiniBoard::kScorePopupOffset;
        EXPECT_EQ(LastBoardScoreXZ(), Vector2(at.x, at.z));
    }
}

INSTANTIATE_TEST_SUITE_P(MiniBoard, PrizeCases,
                         ::testing::Values(PrizeCase{"Score500", 500, 500, 0},
                                           PrizeCase{"Score1000", 1000, 1000, 0},
                                           PrizeCase{"Nothing", 0, 0, 0},
                                           PrizeCase{"ExtraLife", 1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiniBoardTest, ANothingPrizeStillShowsItsPopup) {
    Play();
    mini->ShowMiniBoard();
    Enter(GoalWith(0));
    // The small margin steps just past the wait between the goal and its payout.
    Seconds(mini->BallWaitTime + 0.05f);
    EXPECT_TRUE(boardPopup->gameObject().activeSelf());
    EXPECT_EQ(boardPopup->text, "Boom");
}

}  // namespace
