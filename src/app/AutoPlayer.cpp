/*
 * Drives the game without a person by injecting touches and keys once per rendered frame. Render
 * first records state changes, then lifts last frame's press, and only then deals with adverts,
 * the ready screen, the game-over screen or the flippers, so screen presses and their lifts fall
 * in different frames. During play, PlayFlippers attaches to the table's manager once, gives the
 * balls and the current aims to both hands, and merges their wishes with any lane-change tap
 * before pressing. Target indices tie the parts together: an aim's line number is the position of
 * its target's z in the list each hand was built with.
 */
#include "app/AutoPlayer.h"

#include <cmath>

#include "game/IngameManager.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/InterstitialSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/Flipper.h"
#include "playfield/GroupItem.h"
#include "playfield/GroupSwap.h"
#include "playfield/PinballBoard.h"

using platform::Vector3;
using STATE = IngameState::STATE;

namespace {

// A ball below kOutlaneZ and outside these x, moving down, is heading into an outlane.
constexpr float kOutlaneZ = 22.0f;
constexpr float kLeftOutlaneX = -22.0f;
constexpr float kRightOutlaneX = 15.5f;
constexpr float kPlungerLaneX = 21.5f;
constexpr double kNudgeInterval = 1.5;
// The bot's finger for screen taps, and how often it taps the ready screen or presses back.
constexpr int kFinger = 9;
// Shared by screen taps, advert taps and the back key through lastPress_, so any one of them
// delays the next.
constexpr double kPressInterval = 0.25;
// A lane change is considered for a ball climbing faster than this within kLaneWatch of a
// lamp's line.
constexpr float kLaneClimb = 5.0f;
constexpr float kLaneWatch = 25.0f;

// Where a ball climbing the table's slope crosses the line z, if it gets there.
std::optional<float> CrossingX(const Vector3& p, const Vector3& v, float z) {
    const float slope = -platform::Physics::gravity().z;
    if (slope <= 0.0f || v.z <= 0.0f)
        return std::nullopt;
    // Negative when the ball turns back before it reaches the line.
    const float disc = v.z * v.z - 2.0f * slope * (z - p.z);
    if (disc < 0.0f)
        return std::nullopt;
    const float t = (v.z - std::sqrt(disc)) / slope;
    return p.x + v.x * t;
}

}  // namespace

// Takes the bat's shape from its box collider. The sign of the box centre tells which way the bat
// points from its pivot: a centre at x = -3 with size 8 gives a bat of length 7 along the
// flipper's turned -x axis. Without a box the default length and +x are used.
FlipperHand::Bat AutoPlayer::BatOf(const Flipper& flipper) {
    FlipperHand::Bat bat;
    bat.pivot = flipper.transform().position();
    const auto* box = flipper.gameObject().GetComponent<platform::BoxCollider>();
    const float centre = box ? box->center().x : 1.0f;
    bat.length = box ? std::abs(centre) + 0.5f * box->size().x : bat.length;
    Vector3 along = flipper.transform().rotation() * Vector3(centre < 0.0f ? -1.0f : 1.0f, 0, 0);
    along.y = 0.0f;
    bat.along = glm::normalize(along);
    // A perpendicular in the table plane, turned so that it points up the table (+z); hands
    // measure a ball's distance from the bat along it.
    bat.normal = Vector3(-bat.along.z, 0.0f, bat.along.x);
    if (bat.normal.z < 0.0f)
        bat.normal = -bat.normal;
    return bat;
}

void AutoPlayer::Render() {
    IngameManager* manager = IngameManager::Current();
    if (!manager || !manager->StateCtrl)
        return;
    // Observe runs before anything can return, so stateSince_ and the counts stay current even in
    // frames spent on a lift or an advert.
    const double now = platform::Time::time();
    Observe(*manager, now);
    const STATE state = manager->StateCtrl->CurrState();
    // Adverts come between games (on entering the table and after a game over).
    if (LiftPending() || (state != STATE::PLAY && CloseAdvert(now)))
        return;
    // Between taps control falls through to PlayFlippers, which outside play lets go of any
    // flipper still held.
    if (state == STATE::READY && now - lastPress_ >= kPressInterval) {
        // A tap in the middle of the ready screen, where "TAP TO START" is.
        TapAt({static_cast<float>(platform::Screen::width()) * 0.5f,
               static_cast<float>(platform::Screen::height()) * 0.5f},
              now);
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

// Makes the next table attach afresh. The hands themselves stay until then, so PrintStats can
// still read their counts.
void AutoPlayer::OnSceneUnload() {
    attached_ = nullptr;
}

// A tap or a back-key press lasts one frame: lifted in the frame after.
bool AutoPlayer::LiftPending() {
    // Lifts at the point that was pressed. Returning true ends the frame's work, so no new press
    // is made in the frame of a lift.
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

// Returns true as long as a close button exists, even when no tap is due or its rectangle is
// unknown, which keeps the bot from pressing the screen beneath the advert.
bool AutoPlayer::CloseAdvert(double now) {
    const auto* sdk = platform::Engine::Current().GetSystem<platform::InterstitialSdk>();
    const platform::AdOverlay* overlay = sdk ? sdk->overlay() : nullptr;
    const platform::Button* close = overlay ? overlay->closeButton() : nullptr;
    if (!close)
        return false;
    const std::optional<platform::UiRect> rect =
        platform::UiLayout::ScreenRectOf(close->gameObject());
    if (rect && now - lastPress_ >= kPressInterval)
        TapAt(rect->center(), now);
    return true;
}

// Remembers the point for LiftPending and starts the press interval.
void AutoPlayer::TapAt(platform::Vector2 point, double now) {
    input_.InjectTouch(kFinger, point, true);
    tapAt_ = point;
    lastPress_ = now;
}

void AutoPlayer::Observe(IngameManager& manager, double now) {
    // Only a change of state is counted, so a state lasting many frames adds one lost ball or one
    // game. A game over that follows CONTINUE_WAIT adds no second lost ball, since that one was
    // counted on entering the wait.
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

// Builds everything that depends on the table: targets, hands and lamp pairs. New hands start with
// empty shot tables, and a missing flipper leaves its hand empty, which the callers test for.
void AutoPlayer::Attach(IngameManager& manager) {
    attached_ = &manager;
    const PinballBoard* board = manager.CurrBoard();
    const platform::Engine& engine = platform::Engine::Current();
    targets_.Find(engine);
    // One line per target in the order of targets(), including targets worth nothing at the
    // moment. Aims passes the same index as its line, so filtering or sorting here would credit
    // shots to the wrong target.
    std::vector<float> lines;
    for (const ShotTargets::Target& target : targets_.targets())
        lines.push_back(target.position.z);
    left_.reset();
    right_.reset();
    if (board && board->LeftFlipper)
        left_.emplace(BatOf(*board->LeftFlipper), lines);
    if (board && board->RightFlipper)
        right_.emplace(BatOf(*board->RightFlipper), lines);
    pairs_.clear();
    for (GroupSwap* pair : engine.FindObjectsOfType<GroupSwap>())
        pairs_.emplace_back(pair);
}

void AutoPlayer::PlayFlippers(IngameManager& manager, double now) {
    const bool playing =
        manager.StateCtrl->CurrState() == STATE::PLAY && manager.BallCtrl && manager.CurrBoard();
    // Attaches once per manager, and before Watch and Aims use the targets.
    if (playing && attached_ != &manager)
        Attach(manager);
    if (playing)
        targets_.Watch(now);
    const std::vector<FlipperHand::BallState> balls =
        playing ? Balls(manager) : std::vector<FlipperHand::BallState>{};
    const std::vector<ShotTable::Aim> aims = Aims();
    // The hands are asked only during play; otherwise both wishes are false and the flippers are
    // released.
    const bool leftWants = left_ && playing && left_->Decide(balls, aims, now);
    const bool rightWants = right_ && playing && right_->Decide(balls, aims, now);
    if (playing)
        ChangeLanes(balls, now);
    else
        tapLeft_.reset();
    // tapLeft_ has three values: true taps the left flipper, false the right, and empty equals
    // neither, so then only the hands' wishes count.
    Press(platform::ScreenSide::Left, leftHeld_, leftWants || tapLeft_ == true);
    Press(platform::ScreenSide::Right, rightHeld_, rightWants || tapLeft_ == false);
    if (playing)
        NudgeOutlaneBalls(balls, now);
}

// Leaves out balls that are missing, inactive or without a rigidbody. The number lets a hand
// recognise the same ball from frame to frame.
std::vector<FlipperHand::BallState> AutoPlayer::Balls(IngameManager& manager) const {
    std::vector<FlipperHand::BallState> balls;
    for (const auto& ball : manager.BallCtrl->CurrentBallList()) {
        if (!ball || !ball->gameObject().activeInHierarchy() || !ball->Rig)
            continue;
        balls.push_back({ball->Number(), ball->transform().position(), ball->Rig->velocity()});
    }
    return balls;
}

std::vector<ShotTable::Aim> AutoPlayer::Aims() const {
    std::vector<ShotTable::Aim> aims;
    const auto& targets = targets_.targets();
    for (size_t i = 0; i < targets.size(); ++i) {
        const double worth = targets_.Worth(i);
        if (worth > 0.0) {
            aims.push_back(
                {static_cast<int>(i), targets[i].position.x, targets[i].halfWidth, worth});
        }
    }
    return aims;
}

// Sends an event only when the wish differs from what is held, so a long hold is one press and one
// release.
void AutoPlayer::Press(platform::ScreenSide side, bool& held, bool want) {
    if (want == held)
        return;
    held = want;
    input_.PressVirtual(side, want);
}

void AutoPlayer::ChangeLanes(const std::vector<FlipperHand::BallState>& balls, double now) {
    // A running tap blocks new ones, also in the frame it ends, so the flipper gets a frame
    // without a tap before the next can start.
    if (tapLeft_) {
        if (now >= tapUntil_)
            tapLeft_.reset();
        return;
    }
    // The hands have already decided for this frame, so a stroke begun just now also prevents a
    // tap.
    if ((left_ && left_->Busy()) || (right_ && right_->Busy()))
        return;
    for (const FlipperHand::BallState& ball : balls) {
        if (ball.velocity.z < kLaneClimb)
            continue;
        for (const auto& ref : pairs_) {
            const GroupSwap* pair = ref.get();
            if (!pair || pair->nowDelayed || !pair->LeftFlipperActor || !pair->RightFlipperActor)
                continue;
            const GroupItem& l = *pair->LeftFlipperActor;
            const GroupItem& r = *pair->RightFlipperActor;
            // With both lamps lit or both dark a swap would change nothing.
            if (l.Activate == r.Activate)
                continue;
            const GroupItem& lit = l.Activate ? l : r;
            const Vector3 lamp = lit.transform().position();
            // The lamp must lie ahead of the ball and within kLaneWatch: from z = 40 a lamp at 60
            // is considered, one at 70 is not.
            if (lamp.z - ball.position.z > kLaneWatch || lamp.z < ball.position.z)
                continue;
            const std::optional<float> x = CrossingX(ball.position, ball.velocity, lamp.z);
            const auto* box = lit.gameObject().GetComponent<platform::BoxCollider>();
            const float half = box ? 0.5f * box->size().x : 1.0f;
            // The ball is predicted to roll over the lit lamp, so the pair is swapped with the
            // flipper it listens to. One tap per call is enough, hence the return.
            if (x && std::abs(*x - lamp.x) <= half) {
                tapLeft_ = pair->LeftFlipper;
                tapUntil_ = now + kLaneTap;
                ++stats_.laneChanges;
                return;
            }
        }
    }
}

void AutoPlayer::NudgeOutlaneBalls(const std::vector<FlipperHand::BallState>& balls, double now) {
    // The key is down for one frame of play and lifted in the next.
    if (nudgeHeld_) {
        input_.InjectKey(platform::Key::Space, false);
        nudgeHeld_ = false;
        return;
    }
    if (now - lastNudge_ < kNudgeInterval)
        return;
    for (const FlipperHand::BallState& ball : balls) {
        const Vector3& p = ball.position;
        // The right outlane ends where the plunger lane begins: a ball dropping at z = 10 is
        // nudged at x = 18 but not at x = 22.
        const bool outlane = p.x < kLeftOutlaneX || (p.x > kRightOutlaneX && p.x < kPlungerLaneX);
        if (outlane && p.z < kOutlaneZ && ball.velocity.z < 0.0f) {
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
    FlipperHand::Counts total;
    // Adds up both hands of the table attached last; before any table both are empty and the
    // totals are zero.
    for (const auto* hand : {&left_, &right_}) {
        if (!*hand)
            continue;
        const FlipperHand::Counts& c = (*hand)->counts();
        total.aimedShots += c.aimedShots;
        total.trialShots += c.trialShots;
        total.onTarget += c.onTarget;
        total.quickFlips += c.quickFlips;
    }
    std::fprintf(out, "bot_aimed_shots: %d\n", total.aimedShots);
    std::fprintf(out, "bot_trial_shots: %d\n", total.trialShots);
    std::fprintf(out, "bot_shots_on_target: %d\n", total.onTarget);
    std::fprintf(out, "bot_quick_flips: %d\n", total.quickFlips);
    std::fprintf(out, "bot_lane_changes: %d\n", stats_.laneChanges);
}
