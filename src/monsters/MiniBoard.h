#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "playfield/BonusBoard.h"

namespace platform {
class ParticleSystem;
}

class Ball;
class MiniboardGoal;

// The bonus board shown in front of the camera by the slot: the main game pauses, the small
// board's own ball rolls into one of its goals, that goal's prize (a score, nothing, or one
// life) is paid, the board hides, a 3-2-1 count runs and the main game resumes.
class MiniBoard : public BonusBoard {
public:
    // Starts after the game manager, which finds the board whose ball template is copied here.
    static constexpr int kExecutionOrder = 100;
    // The prize that means one extra life instead of a score.
    static constexpr int kLifePrize = 1;
    // Where the score pop-up appears, relative to the board.
    static constexpr platform::Vector3 kScorePopupOffset{0.0f, 0.0f, 30.0f};
    // Extra wait after the payout animation before hiding.
    static constexpr float kAfterPayoutWait = 0.1f;
    // The ball starts with a sideways speed drawn from [-kStartSpeedRange, kStartSpeedRange].
    static constexpr float kStartSpeedRange = 1.0f;

    platform::Ref<platform::GameObject> Board;
    platform::Ref<platform::GameObject> BallSpawnPos;
    platform::Ref<platform::ParticleSystem> SpawnParticle;
    std::vector<platform::Ref<MiniboardGoal>> Goals;
    platform::Ref<Ball> boardBall;
    float BoardWidth = 5.0f;
    platform::Vector3 camOffset{0.0f};
    bool playBoard = false;
    std::vector<int> goalScores{100, 300, 500, 1000, 0, 1};
    std::vector<std::string> GoalSprs;
    std::vector<int> goalID;
    float BallWaitTime = 0.5f;
    float ScoreAniTime = 1.0f;
    float BoardHideTime = 0.5f;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    void ShowMiniBoard() override;
    void Goal(int _score);
    void SetRandomScore();
    platform::Sequence GoalEffect(int _score);
    platform::Sequence ShowOffBoard();

private:
    void PlaceBall();
};
