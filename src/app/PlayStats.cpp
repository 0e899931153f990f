/*
 * Turns per-frame snapshots of the game into running totals. Render() compares the present frame
 * with flags, tracks and shots remembered from earlier ones, so an event counts on the frame where
 * something changes, such as a ball leaving the list or a flipper becoming active. Ball tracks end
 * in Lost(), which sorts them by cause, while flipper presses open shots that later frames confirm
 * or drop. The totals outlive a scene; the tracks and shots do not.
 */
#include "app/PlayStats.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "game/BallSearch.h"
#include "game/IngameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/Flipper.h"
#include "playfield/GroupTargetPoint.h"
#include "playfield/PinballBoard.h"
#include "playfield/Shooter.h"
#include "playfield/Slot.h"
#include "playfield/TargetPoint.h"

using platform::Vector3;
using STATE = IngameState::STATE;

namespace {

// The table's outline: a ball last seen beyond it fell off the table.
constexpr float kTableHalfWidth = 29.0f;
constexpr float kTableLowZ = -13.5f;
constexpr float kTableHighZ = 102.0f;
constexpr float kFallenY = -1.5f;
// The drain lies below this z; a ball removed higher up was taken off the table by the game.
constexpr float kDrainZ = -4.0f;
// The outlanes: below kOutlaneZ, left of the left guide or between the right guide and the
// plunger lane.
constexpr float kOutlaneZ = 14.0f;
constexpr float kLeftOutlaneX = -23.2f;
constexpr float kRightOutlaneX = 16.2f;
constexpr float kPlungerLaneX = 21.4f;
// A ball this close to a flipper's pivot, and not above it, is within the flipper's reach.
constexpr float kFlipperReach = 9.0f;
// A table coordinate, unlike kFlipperReach, which is a distance from the pivot.
constexpr float kFlipperReachZ = 10.0f;

bool OffTable(const Vector3& p) {
    return p.y < kFallenY || std::abs(p.x) > kTableHalfWidth || p.z < kTableLowZ ||
           p.z > kTableHighZ;
}

}  // namespace

void PlayStats::Render() {
    IngameManager* manager = IngameManager::Current();
    if (!manager || !manager->StateCtrl || !manager->BallCtrl)
        return;
    // A new manager means a new scene, so the cached objects are looked up again before anything
    // reads them.
    if (manager != manager_)
        Attach(*manager);
    const double now = platform::Time::time();
    const bool playing = manager->StateCtrl->CurrState() == STATE::PLAY && !manager->Pause;
    ObserveScore(*manager, now, playing);
    ObserveBalls(*manager, now, playing);
    ObserveFlips(*manager, now);
    ObserveFeatures();
}

// Clearing the tracks here, without Lost(), keeps balls that vanish with the scene from counting
// as lost. The null manager makes the next Render() that finds a complete scene attach again.
void PlayStats::OnSceneUnload() {
    manager_ = nullptr;
    tracks_.clear();
    shots_.clear();
}

void PlayStats::Attach(IngameManager& manager) {
    manager_ = &manager;
    slot_ = platform::Engine::Current().FindObjectOfType<Slot>();
    shooter_ = platform::Engine::Current().FindObjectOfType<Shooter>();
    banks_.clear();
    for (GroupTargetPoint* bank : platform::Engine::Current().FindObjectsOfType<GroupTargetPoint>())
        banks_.emplace_back(bank);
    // Kept the same length as banks_, because ObserveFeatures() indexes both with one counter.
    bankWasDown_.assign(banks_.size(), false);
    if (!tableMapped_) {
        density_.MapTable();
        tableMapped_ = true;
    }
}

void PlayStats::ObserveScore(const IngameManager& manager, double now, bool playing) {
    const int score = manager.Session.Score();
    // Only play with a ball on the table counts.
    if (!playing || manager.BallCtrl->CurrentBallList().empty() || score != lastScore)
        lastScoreAt = now;
    lastScore = score;
    figures_.longestNoScore = std::max(figures_.longestNoScore, now - lastScoreAt);
}

void PlayStats::ObserveBalls(const IngameManager& manager, double now, bool playing) {
    // Numbers still in the game's list this frame; a track whose number is missing from it has
    // ended.
    std::set<int> listed;
    for (const auto& ball : manager.BallCtrl->CurrentBallList()) {
        if (!ball)
            continue;
        // A ball hidden in a warp or a tunnel stays listed and keeps its track.
        listed.insert(ball->Number());
        if (!ball->gameObject().activeInHierarchy())
            continue;
        auto found = tracks_.find(ball->Number());
        if (found == tracks_.end()) {
            // A new track starts only in play, but an existing one goes on being updated in other
            // states, so its last position stays current.
            if (!playing)
                continue;
            found = tracks_.emplace(ball->Number(), Track{.born = now}).first;
        }
        Track& track = found->second;
        track.last = ball->transform().position();
        density_.Add(track.last);
        const bool left = track.last.x < kLeftOutlaneX;
        // A ball at x = 18 lies between 16.2 and 21.4 and is in the right outlane; at x = 22 it is
        // in the plunger lane and leaves no mark.
        const bool right = track.last.x > kRightOutlaneX && track.last.x < kPlungerLaneX;
        if (track.last.z < kOutlaneZ && (left || right)) {
            track.outlaneAt = now;
            track.outlaneLeft = left;
        }
    }
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        if (listed.contains(it->first)) {
            ++it;
            continue;
        }
        Lost(it->second, now);
        // erase() returns the next entry, so the loop must not advance the iterator itself here.
        it = tracks_.erase(it);
    }
}

// Off-table is tested first, so such a ball counts even if it was last seen above the drain. One
// that vanished on the table at z = 20 adds neither a loss nor any life. A ball never seen in an
// outlane keeps outlaneAt at -1e9 and so falls through to the drain count.
void PlayStats::Lost(const Track& track, double now) {
    const bool offTable = OffTable(track.last);
    if (!offTable && track.last.z > kDrainZ)
        return;
    figures_.ballLifeSum += now - track.born;
    if (offTable) {
        ++figures_.lostOffTable;
    } else if (now - track.outlaneAt <= kOutlaneTime) {
        ++(track.outlaneLeft ? figures_.lostOutlaneLeft : figures_.lostOutlaneRight);
    } else {
        ++figures_.lostDrain;
    }
}

void PlayStats::ObserveFlips(const IngameManager& manager, double now) {
    const PinballBoard* board = manager.CurrBoard();
    if (!board)
        return;
    ObserveFlipper(board->LeftFlipper.get(), leftWasActive_, true, manager, now);
    ObserveFlipper(board->RightFlipper.get(), rightWasActive_, false, manager, now);
    // Runs after both flippers, so a press made in this frame is already in shots_ and its ball's
    // speed is tested at once.
    ObserveShots(manager, now);
}

// Acts on the frame a flipper becomes active, not while it is held. The flag is updated before the
// early return, otherwise a release would go unnoticed and the next press would be missed. A
// missing flipper reads as inactive.
void PlayStats::ObserveFlipper(const Flipper* flipper, bool& wasActive, bool left,
                               const IngameManager& manager, double now) {
    const bool active = flipper && flipper->Activated();
    const bool pressed = active && !wasActive;
    wasActive = active;
    if (!pressed)
        return;
    const Vector3 pivot = flipper->transform().position();
    for (const auto& ball : manager.BallCtrl->CurrentBallList()) {
        if (!ball || !ball->gameObject().activeInHierarchy())
            continue;
        const Vector3 p = ball->transform().position();
        const bool onItsSide =
            left ? p.x <= pivot.x + kFlipperReach : p.x >= pivot.x - kFlipperReach;
        // Distance is measured across the x-z plane, ignoring y: a ball 4 across and 6 up the
        // table is 7.2 away, inside the reach of 9. One press opens a shot for each ball in reach.
        if (onItsSide && p.z < kFlipperReachZ &&
            std::hypot(p.x - pivot.x, p.z - pivot.z) < kFlipperReach) {
            shots_.push_back({ball->Number(), now, false});
        }
    }
}

// Moves a shot through two stages: first the ball must climb fast enough, then reach the top. For
// a press at 5.0 s, the speed must exceed 20 by 5.3 s; after that the ball has until about 8.0 s
// to reach z = 63.
void PlayStats::ObserveShots(const IngameManager& manager, double now) {
    for (auto it = shots_.begin(); it != shots_.end();) {
        const Ball* ball = nullptr;
        for (const auto& listed : manager.BallCtrl->CurrentBallList()) {
            // Balls are matched by number, not by a stored pointer, so a shot can outlast its
            // ball; it is then dropped below.
            if (listed && listed->Number() == it->ball)
                ball = listed.get();
        }
        const double age = now - it->pressed;
        if (ball && ball->Rig && !it->hit && age <= kShotWindow &&
            ball->Rig->velocity().z > kShotSpeed) {
            // Setting the flag keeps a ball that stays fast for several frames from being counted
            // again for this press.
            it->hit = true;
            ++figures_.flipShots;
        }
        if (ball && it->hit && ball->transform().position().z >= kTopZ) {
            ++figures_.flipShotsToTop;
            it = shots_.erase(it);
            continue;
        }
        // A shot that was never hit goes after the short window; a hit one stays for the full
        // kShotTime.
        const bool expired = !ball || age > kShotTime || (!it->hit && age > kShotWindow);
        it = expired ? shots_.erase(it) : it + 1;
    }
}

void PlayStats::ObserveFeatures() {
    const bool rolling = slot_ && slot_->Rolling();
    // The bool adds 0 or 1, and only on the change from still to rolling, so a spin lasting 200
    // frames counts once.
    figures_.slotSpins += rolling && !slotWasRolling_;
    slotWasRolling_ = rolling;
    const bool engaging = shooter_ && shooter_->NowEngaging();
    figures_.plungerEntries += engaging && !shooterWasEngaging_;
    shooterWasEngaging_ = engaging;
    for (size_t i = 0; i < banks_.size(); ++i) {
        const GroupTargetPoint* bank = banks_[i].get();
        // all_of() is true for an empty range, so without the empty check a bank with no targets
        // would count as completed. A null target keeps its bank incomplete.
        const bool allDown = bank && !bank->Targets.empty() &&
                             std::all_of(bank->Targets.begin(), bank->Targets.end(),
                                         [](const auto& t) { return t && t->Down; });
        figures_.bankCompletions += allDown && !bankWasDown_[i];
        bankWasDown_[i] = allDown;
    }
}

void PlayStats::Print(std::FILE* out) const {
    const Figures& f = figures_;
    const int outlane = f.lostOutlaneLeft + f.lostOutlaneRight;
    // Sums the same losses that fed ballLifeSum in Lost(), so the mean covers matching balls: 90 s
    // over 3 losses prints 30.0. With no losses or no shots, the ratios below print 0.0 instead of
    // dividing by zero.
    const int lost = f.lostDrain + outlane + f.lostOffTable;
    std::fprintf(out, "lost_drain: %d\n", f.lostDrain);
    std::fprintf(out, "lost_outlane: %d\n", outlane);
    std::fprintf(out, "lost_outlane_left: %d\n", f.lostOutlaneLeft);
    std::fprintf(out, "lost_outlane_right: %d\n", f.lostOutlaneRight);
    std::fprintf(out, "lost_off_table: %d\n", f.lostOffTable);
    std::fprintf(out, "longest_no_score_s: %.1f\n", f.longestNoScore);
    std::fprintf(out, "ball_searches: %lld\n", BallSearch::Searches());
    std::fprintf(out, "slot_spins: %d\n", f.slotSpins);
    std::fprintf(out, "bank_completions: %d\n", f.bankCompletions);
    std::fprintf(out, "plunger_entries: %d\n", f.plungerEntries);
    std::fprintf(out, "mean_ball_life_s: %.1f\n", lost ? f.ballLifeSum / lost : 0.0);
    std::fprintf(out, "flip_shots: %d\n", f.flipShots);
    std::fprintf(out, "flip_shots_to_top_pct: %.1f\n",
                 f.flipShots ? 100.0 * f.flipShotsToTop / f.flipShots : 0.0);
}

bool PlayStats::WriteDensity(const std::string& path) {
    return density_.Write(path);
}
