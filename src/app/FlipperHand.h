#pragma once

#include <optional>
#include <vector>

#include "app/ShotTable.h"
#include "platform/core/Math.h"

// One hand of the bot: it decides, frame by frame, whether one flipper's touch is held, from the
// balls' positions and velocities seen in the frame of that flipper's bat (distance along the
// bat from the pivot, height above it). A ball on the bat is let roll to the point whose past
// shots best reach the targets worth most now, and struck there; the hand's shot table is filled
// by following every struck ball up the table. A ball falling onto the bat is struck by the
// swing just before it lands.
class FlipperHand {
public:
    // The bat at rest: its pivot, the unit line from the pivot to the tip and the unit normal
    // on the playfield side (pointing up the table), and its length.
    struct Bat {
        platform::Vector3 pivot{0.0f};
        platform::Vector3 along{1.0f, 0.0f, 0.0f};
        platform::Vector3 normal{0.0f, 0.0f, 1.0f};
        float length = 7.5f;
    };
    struct BallState {
        int number = 0;
        platform::Vector3 position{0.0f};
        platform::Vector3 velocity{0.0f};
    };
    struct Counts {
        // Strikes of a ball on the bat at a chosen point, the ones of them that tried a point
        // with no record yet, and the aimed ones that crossed their target's line on it.
        int aimedShots = 0;
        int trialShots = 0;
        int onTarget = 0;
        // Strikes of a falling ball, or of one past the binned length of the bat.
        int quickFlips = 0;
    };

    // A ball this far above the bat's line rests or rolls on it.
    static constexpr float kOnBat = 3.0f;
    // The height of a ball's centre resting on the bat.
    static constexpr float kRestHeight = 1.75f;
    // A ball up to kFallHeight above the bat, coming down on it faster than kFallSpeed between
    // kLandFrom along the bat and kPastTip beyond its tip, is struck kSwingTime before it lands
    // (measured: earlier or later swings send fewer balls to the top of the table).
    static constexpr float kFallHeight = 11.0f;
    static constexpr float kFallSpeed = 4.0f;
    static constexpr float kLandFrom = 0.5f;
    static constexpr float kPastTip = 1.5f;
    static constexpr float kSwingTime = 0.1f;
    // A ball that has not reached its planned point this long after it came on the bat (held
    // up in the corner by the pivot) is struck where it is.
    static constexpr double kMaxWait = 2.0;
    // A strike holds the bat up this long; after a release the touch stays off this long.
    static constexpr double kStrikeHold = 0.25;
    static constexpr double kReleasePause = 0.12;
    // A struck ball is followed this long to see which target lines it crosses.
    static constexpr double kFollowTime = 3.0;

    // `lineZ`: the z of each target line the shot table keeps crossings for.
    FlipperHand(const Bat& bat, std::vector<float> lineZ);

    // Whether the touch is held in this frame, given every ball on the table and what each
    // target line's target is worth now.
    bool Decide(const std::vector<BallState>& balls, const std::vector<ShotTable::Aim>& aims,
                double now);
    // True from a strike until the bat is let down again.
    bool Busy() const { return striking_; }
    // Where a ball is in this bat's frame: x along the bat, y above it.
    platform::Vector2 Local(const platform::Vector3& position) const;
    const ShotTable& table() const { return table_; }
    const Counts& counts() const { return counts_; }

private:
    struct Follow {
        int ball = 0;
        int bin = 0;
        // The aim the shot was meant for (line -1: a trial or a quick flip).
        ShotTable::Aim aim{-1};
        double pressed = 0.0;
        platform::Vector3 last{0.0f};
        std::vector<std::optional<float>> crossings;
    };

    bool DecideIdle(const std::vector<BallState>& balls, const std::vector<ShotTable::Aim>& aims,
                    double now);
    // Plans and takes the strike of a ball on the bat; true if it strikes now.
    bool PlayOnBat(const BallState& ball, float along, const std::vector<ShotTable::Aim>& aims,
                   double now);
    void Strike(const BallState& ball, int bin, const ShotTable::Aim& aim, double now);
    void FollowShots(const std::vector<BallState>& balls, double now);
    void File(const Follow& follow);
    // The aim a shot from `bin` is most likely worth, or one with line -1 when none.
    static ShotTable::Aim BestAim(const ShotTable& table, int bin,
                                  const std::vector<ShotTable::Aim>& aims);
    void Release(double now);

    Bat bat_;
    std::vector<float> lineZ_;
    ShotTable table_;
    bool striking_ = false;
    double since_ = -1e9;
    // The ball on the bat being let roll to the planned bin, that bin, and when it was planned.
    int planned_ = -1;
    int plannedBin_ = -1;
    double plannedAt_ = 0.0;
    std::vector<Follow> follows_;
    Counts counts_;
};
