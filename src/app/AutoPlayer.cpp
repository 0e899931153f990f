#include "app/AutoPlayer.h"

#include <cmath>

#include "game/IngameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "ui/IngameUIManager.h"

using STATE = IngameState::STATE;

namespace {

// The strike zone in front of each flipper: a ball here, not climbing fast, gets flipped.
constexpr float kZoneInnerX = 0.5f;
constexpr float kZoneOuterX = 13.0f;
constexpr float kZoneLowZ = -3.0f;
constexpr float kZoneHighZ = 7.5f;
constexpr float kClimbingSpeed = 15.0f;

bool InZone(const platform::Vector3& p, const platform::Vector3& v, bool left) {
    const float x = left ? -p.x : p.x;
    return x >= kZoneInnerX && x <= kZoneOuterX && p.z >= kZoneLowZ && p.z <= kZoneHighZ &&
           v.z < kClimbingSpeed;
}

}  // namespace

void AutoPlayer::Render() {
    IngameManager* manager = IngameManager::Instance();
    if (!manager || !manager->StateCtrl)
        return;
    const double now = platform::Time::time();
    Observe(*manager, now);
    const STATE state = manager->StateCtrl->CurrState();
    if (state == STATE::READY && manager->UIManager)
        manager->UIManager->PlayGame();
    if (state == STATE::GAME_OVER && now - stateSince_ >= kGameOverWait)
        manager->BackBtnCheck();
    PlayFlippers(*manager, now);
}

void AutoPlayer::Observe(IngameManager& manager, double now) {
    const STATE state = manager.StateCtrl->CurrState();
    if (state == lastState_)
        return;
    // In the mini game the clock, not a lost ball, ends the game.
    const bool lostBall =
        state == STATE::CONTINUE_WAIT ||
        (state == STATE::GAME_OVER && lastState_ == STATE::PLAY && !manager.MinigameMode);
    if (lostBall)
        ++stats_.ballsLost;
    if (state == STATE::GAME_OVER && lastState_ == STATE::PLAY) {
        ++stats_.gamesPlayed;
        stats_.scores.push_back(manager.UIManager ? manager.UIManager->Score() : 0);
    }
    lastState_ = state;
    stateSince_ = now;
}

void AutoPlayer::PlayFlippers(IngameManager& manager, double now) {
    bool wantLeft = false;
    bool wantRight = false;
    if (manager.StateCtrl->CurrState() == STATE::PLAY && manager.BallCtrl) {
        for (const auto& ball : manager.BallCtrl->CurrentBallList()) {
            if (!ball || !ball->gameObject().activeInHierarchy() || !ball->Rig)
                continue;
            const platform::Vector3 p = ball->transform().position();
            const platform::Vector3 v = ball->Rig->velocity();
            wantLeft = wantLeft || InZone(p, v, true);
            wantRight = wantRight || InZone(p, v, false);
        }
    }
    Hold(left_, wantLeft, true, now);
    Hold(right_, wantRight, false, now);
}

void AutoPlayer::Hold(Side& side, bool want, bool left, double now) {
    // A long hold is broken off for a moment so a ball resting on the raised bat is flipped.
    if (side.held && now - side.since > kMaxHold)
        want = false;
    if (!side.held && want && now - side.since < kReleasePause)
        want = false;
    if (want == side.held)
        return;
    side.held = want;
    side.since = now;
    input_.PressVirtual(left ? platform::ScreenSide::Left : platform::ScreenSide::Right, want);
}

void AutoPlayer::PrintStats(std::FILE* out) const {
    std::fprintf(out, "games_played: %d\n", stats_.gamesPlayed);
    std::fprintf(out, "balls_lost: %d\n", stats_.ballsLost);
    for (size_t i = 0; i < stats_.scores.size(); ++i) {
        std::fprintf(out, "game_%zu_score: %d\n", i + 1, stats_.scores[i]);
    }
}
