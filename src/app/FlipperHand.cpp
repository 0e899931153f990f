/*
 * Decides frame by frame whether one flipper is held, and learns from what its strokes do. Decide
 * first advances the shots being followed, then either sits out the current stroke or looks for a
 * ball lying on the bat or falling towards it. Strike starts a stroke and a record of the ball;
 * FollowShots notes where that ball crosses each target line, and File hands the result to the
 * shot table the stroke came from. The tables then guide the next choice of point or swing time.
 */
#include "app/FlipperHand.h"

#include <algorithm>
#include <cmath>

using platform::Vector2;
using platform::Vector3;

namespace {

// How far past the pivot and the tip a ball still counts as on the bat.
constexpr float kPastEnds = 1.5f;
constexpr int kSwings = static_cast<int>(FlipperHand::kSwingTimes.size());

}  // namespace

// The tables take their size from the member because the parameter has been moved from, so lineZ_
// must be declared before them. A falling stroke is numbered point * kSwings + swing.
FlipperHand::FlipperHand(const Bat& bat, std::vector<float> lineZ)
    : bat_(bat),
      lineZ_(std::move(lineZ)),
      rolling_(kPoints, static_cast<int>(lineZ_.size())),
      falling_(kPoints * kSwings, static_cast<int>(lineZ_.size())) {}

int FlipperHand::PointOf(float along) {
    const int point = static_cast<int>(std::floor((along - kFirstAlong) / kPointWidth));
    return point >= 0 && point < kPoints ? point : -1;
}

// Gives x as the distance from the pivot along the bat and y as the distance from its line,
// ignoring height.
Vector2 FlipperHand::Local(const Vector3& position) const {
    Vector3 offset = position - bat_.pivot;
    offset.y = 0.0f;
    return {glm::dot(offset, bat_.along), glm::dot(offset, bat_.normal)};
}

bool FlipperHand::Decide(const std::vector<BallState>& balls,
                         const std::vector<ShotTable::Aim>& aims, double now) {
    FollowShots(balls, now);
    if (striking_) {
        if (now - since_ >= kStrikeHold)
            Release(now);
        return striking_;
    }
    return DecideIdle(balls, aims, now);
}

bool FlipperHand::DecideIdle(const std::vector<BallState>& balls,
                             const std::vector<ShotTable::Aim>& aims, double now) {
    // since_ holds the time of the last strike or release; here it is the release.
    if (now - since_ < kReleasePause)
        return false;
    bool onBat = false;
    for (const BallState& ball : balls) {
        const Vector2 at = Local(ball.position);
        if (at.x < -kPastEnds || at.x > bat_.length + kPastTip)
            continue;
        if (std::abs(at.y) < kOnBat && at.x <= bat_.length + kPastEnds) {
            onBat = true;
            if (PlayOnBat(ball, at.x, aims, now))
                return true;
            continue;
        }
        const float down = -glm::dot(ball.velocity, bat_.normal);
        if (at.y < kOnBat || at.y > kFallHeight || down <= kFallSpeed)
            continue;
        // Where along the bat's line the falling ball will come down, and how soon.
        const float wait = (at.y - kRestHeight) / down;
        const float landing = at.x + glm::dot(ball.velocity, bat_.along) * wait;
        if (landing >= kLandFrom && landing <= bat_.length + kPastTip &&
            PlayFalling(ball, landing, wait, aims, now))
            return true;
    }
    // An empty bat ends the plan, so even the same ball is planned anew when it returns.
    if (!onBat)
        planned_ = -1;
    return false;
}

bool FlipperHand::PlayOnBat(const BallState& ball, float along,
                            const std::vector<ShotTable::Aim>& aims, double now) {
    const int point = PointOf(along);
    if (ball.number != planned_) {
        // Only points the ball has still to reach are offered, as it rolls towards the tip.
        std::vector<int> ahead;
        for (int p = std::max(point, kFirstTrialPoint); p < kPoints; ++p)
            ahead.push_back(p);
        planned_ = ball.number;
        plannedPoint_ = rolling_.Best(ahead, aims);
        plannedAt_ = now;
    }
    const bool pastPoints = along >= PointStart(kPoints);
    // Past the last point, without a plan or after too long a wait, the ball is struck anyway;
    // with no table given, nothing is learned from it.
    if (pastPoints || plannedPoint_ < 0 || now - plannedAt_ > kMaxWait) {
        ++counts_.quickFlips;
        Strike(ball, nullptr, -1, aims, now);
        return true;
    }
    if (point < plannedPoint_)
        return false;
    // Filed under the point where the ball is now, which may lie beyond the planned one if it
    // rolled past between frames.
    Strike(ball, &rolling_, point, aims, now);
    return true;
}

bool FlipperHand::PlayFalling(const BallState& ball, float landing, float wait,
                              const std::vector<ShotTable::Aim>& aims, double now) {
    const int point = std::clamp(PointOf(landing), 0, kPoints - 1);
    if (ball.number != fallPlanned_) {
        std::vector<int> swings;
        for (int s = 0; s < kSwings; ++s)
            swings.push_back(point * kSwings + s);
        fallPlanned_ = ball.number;
        // The remainder recovers the swing from the stroke number; with 4 swings, stroke 14 is
        // point 3, swing 2.
        fallSwing_ = falling_.Best(swings, aims) % kSwings;
    }
    if (wait >= kSwingTimes[static_cast<size_t>(fallSwing_)])
        return false;
    fallPlanned_ = -1;
    Strike(ball, &falling_, point * kSwings + fallSwing_, aims, now);
    return true;
}

void FlipperHand::Strike(const BallState& ball, ShotTable* table, int stroke,
                         const std::vector<ShotTable::Aim>& aims, double now) {
    // Line -1 means no aim, which File checks before judging a hit.
    ShotTable::Aim aim{-1};
    if (table) {
        ++counts_.aimedShots;
        if (table->Shots(stroke) < ShotTable::kTrials)
            ++counts_.trialShots;
        aim = BestAim(*table, stroke, aims);
    }
    // The record points at a table inside this hand, so the hand must stay in place while shots
    // are followed.
    follows_.push_back({ball.number, table, stroke, aim, now, ball.position,
                        std::vector<std::optional<float>>(lineZ_.size())});
    striking_ = true;
    since_ = now;
}

void FlipperHand::Release(double now) {
    striking_ = false;
    since_ = now;
    planned_ = -1;
}

void FlipperHand::FollowShots(const std::vector<BallState>& balls, double now) {
    for (auto it = follows_.begin(); it != follows_.end();) {
        const BallState* ball = nullptr;
        for (const BallState& b : balls) {
            if (b.number == it->ball)
                ball = &b;
        }
        // A shot ends when its ball is gone or its time is up, and is filed with the crossings
        // seen so far.
        if (!ball || now - it->pressed > kFollowTime) {
            File(*it);
            it = follows_.erase(it);
            continue;
        }
        const Vector3 p = ball->position;
        for (size_t line = 0; line < lineZ_.size(); ++line) {
            const float z = lineZ_[line];
            // Only the first crossing up the table counts for each line.
            if (it->crossings[line] || !(it->last.z < z && p.z >= z))
                continue;
            const float t = (z - it->last.z) / (p.z - it->last.z);
            it->crossings[line] = it->last.x + t * (p.x - it->last.x);
        }
        it->last = p;
        ++it;
    }
}

void FlipperHand::File(const Follow& follow) {
    if (!follow.table)
        return;
    follow.table->Record(follow.stroke, follow.crossings);
    const ShotTable::Aim& aim = follow.aim;
    if (aim.line >= 0 && follow.crossings[aim.line] &&
        std::abs(*follow.crossings[aim.line] - aim.x) <= aim.halfWidth)
        ++counts_.onTarget;
}

ShotTable::Aim FlipperHand::BestAim(const ShotTable& table, int stroke,
                                    const std::vector<ShotTable::Aim>& aims) {
    ShotTable::Aim best{-1};
    // Starting from zero with a strict comparison leaves line -1 when no aim has any chance.
    double bestWorth = 0.0;
    for (const ShotTable::Aim& aim : aims) {
        const double worth = aim.worth * table.HitChance(stroke, aim.line, aim.x, aim.halfWidth);
        if (worth > bestWorth) {
            bestWorth = worth;
            best = aim;
        }
    }
    return best;
}
