#include "app/AutoPlayer.h"

#include <cmath>
#include <iterator>

#include "game/IngameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/Flipper.h"
#include "playfield/PinballBoard.h"

using STATE = IngameState::STATE;

namespace {

// The strike zone in front of each flipper: a ball here, not climbing fast, gets flipped.
constexpr float kZoneInnerX = 0.5f;
constexpr float kZoneOuterX = 13.0f;
constexpr float kZoneLowZ = -3.0f;
constexpr float kZoneHighZ = 7.5f;
constexpr float kClimbingSpeed = 15.0f;
// Where along the bat (distance from the pivot) a slow ball is struck, in turn: near the base
// it crosses the table, near the tip it goes up its own side.
constexpr float kAims[] = {4.0f, 5.5f, 4.8f, 6.2f, 4.4f};
// A ball slower than this rolls on the bat: the bot waits until it reaches the aimed point
// instead of flipping it at the pivot, where a flip only lifts it.
constexpr float kRollingSpeed = 6.0f;
// A ball below kOutlaneZ and outside these x, moving down, is heading into an outlane.
constexpr float kOutlaneZ = 22.0f;
constexpr float kLeftOutlaneX = -22.0f;
constexpr float kRightOutlaneX = 15.5f;
constexpr float kPlungerLaneX = 21.5f;
constexpr double kNudgeInterval = 1.5;
// The bot's finger for screen taps, and how often it taps the ready screen or presses back.
constexpr int kFinger = 9;
constexpr double kPressInterval = 0.25;

bool InZone(const platform::Vector3& p, const platform::Vector3& v, bool left) {
    const float x = left ? -p.x : p.x;
    return x >= kZoneInnerX && x <= kZoneOuterX && p.z >= kZoneLowZ && p.z <= kZoneHighZ &&
           v.z < kClimbingSpeed;
}

}  // namespace

void AutoPlayer::Render() {
    IngameManager* manager = IngameManager::Current();
    if (!manager || !manager->StateCtrl)
        return;
    const double now = platform::Time::time();
    Observe(*manager, now);
    const STATE state = manager->StateCtrl->CurrState();
    if (LiftPending())
        return;
    if (state == STATE::READY && now - lastPress_ >= kPressInterval) {
        // A tap in the middle of the ready screen, where "TAP TO START" is.
        const platform::Vector2 middle(static_cast<float>(platform::Screen::width()) * 0.5f,
                                       static_cast<float>(platform::Screen::height()) * 0.5f);
        input_.InjectTouch(kFinger, middle, true);
        tapAt_ = middle;
        lastPress_ = now;
        return;
    }
    if (state == STATE::GAME_OVER && now - stateSince_ >= kGameOverWait &&
        now - lastPress_ >= kPressInterval) {
        input_.InjectKey(platform::Key::Escape, true);
        backHeld_ = true;
        lastPress_ = now;
        return;
    }
    PlayFlippers(*manager, now);
}

// A tap or a back-key press lasts one frame: lifted in the frame after.
bool AutoPlayer::LiftPending() {
    if (tapAt_) {
        input_.InjectTouch(kFinger, *tapAt_, false);
        tapAt_.reset();
        return true;
    }
    if (backHeld_) {
        input_.InjectKey(platform::Key::Escape, false);
        backHeld_ = false;
        return true;
    }
    return false;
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
        stats_.scores.push_back(manager.Session.Score());
    }
    lastState_ = state;
    stateSince_ = now;
}

void AutoPlayer::PlayFlippers(IngameManager& manager, double now) {
    const bool playing =
        manager.StateCtrl->CurrState() == STATE::PLAY && manager.BallCtrl && manager.CurrBoard();
    Hold(left_, playing && WantsFlip(manager, true), true, now);
    Hold(right_, playing && WantsFlip(manager, false), false, now);
    if (playing)
        NudgeOutlaneBalls(manager, now);
}

bool AutoPlayer::WantsFlip(IngameManager& manager, bool left) const {
    const Flipper* flipper =
        left ? manager.CurrBoard()->LeftFlipper.get() : manager.CurrBoard()->RightFlipper.get();
    if (!flipper)
        return false;
    const platform::Vector3 pivot = flipper->transform().position();
    const float aim = kAims[aim_ % std::size(kAims)];
    for (const auto& ball : manager.BallCtrl->CurrentBallList()) {
        if (!ball || !ball->gameObject().activeInHierarchy() || !ball->Rig)
            continue;
        const platform::Vector3 p = ball->transform().position();
        const platform::Vector3 v = ball->Rig->velocity();
        if (!InZone(p, v, left))
            continue;
        const float fromPivot = std::hypot(p.x - pivot.x, p.z - pivot.z);
        if (std::hypot(v.x, v.z) < kRollingSpeed && fromPivot < aim)
            continue;
        return true;
    }
    return false;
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
    if (want)
        ++aim_;
    input_.PressVirtual(left ? platform::ScreenSide::Left : platform::ScreenSide::Right, want);
}

void AutoPlayer::NudgeOutlaneBalls(IngameManager& manager, double now) {
    if (nudgeHeld_) {
        input_.InjectKey(platform::Key::Space, false);
        nudgeHeld_ = false;
        return;
    }
    if (now - lastNudge_ < kNudgeInterval)
        return;
    for (const auto& ball : manager.BallCtrl->CurrentBallList()) {
        if (!ball || !ball->gameObject().activeInHierarchy() || !ball->Rig)
            continue;
        const platform::Vector3 p = ball->transform().position();
        const bool outlane = p.x < kLeftOutlaneX || (p.x > kRightOutlaneX && p.x < kPlungerLaneX);
        if (outlane && p.z < kOutlaneZ && ball->Rig->velocity().z < 0.0f) {
            input_.InjectKey(platform::Key::Space, true);
            nudgeHeld_ = true;
            lastNudge_ = now;
            return;
        }
    }
}

void AutoPlayer::PrintStats(std::FILE* out) const {
    std::fprintf(out, "games_played: %d\n", stats_.gamesPlayed);
    std::fprintf(out, "balls_lost: %d\n", stats_.ballsLost);
    for (size_t i = 0; i < stats_.scores.size(); ++i) {
        std::fprintf(out, "game_%zu_score: %d\n", i + 1, stats_.scores[i]);
    }
}
