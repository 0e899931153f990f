#pragma once

#include <array>
#include <optional>
#include <vector>

#include "app/ShotTable.h"
#include "platform/core/Math.h"

// One hand of the bot: it decides, frame by frame, whether one flipper's touch is held, from the
// balls' positions and velocities seen in the frame of that flipper's bat (distance along the
// bat from the pivot, height above it). A ball on the bat is let roll to the point whose past
// shots best reach the targets worth most now, and struck there; a ball falling onto the bat is
// struck by a swing at the time before its landing whose past shots from that landing point
// best reach them. Its two shot tables (rolling balls by point of the bat; falling balls by
// landing point and swing time) are filled by following every struck ball up the table.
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
        // Strikes of a ball on the bat or falling onto it, the ones of them that tried a stroke
        // with no record yet, and the ones that crossed their target's line on it.
        int aimedShots = 0;
        int trialShots = 0;
        int onTarget = 0;
        // Strikes with no choice: a ball past the bat's points or held up by the pivot.
        int quickFlips = 0;
    };

    // The points of the bat: kPoints bins of the distance from the pivot, kPointWidth wide from
    // kFirstAlong. Points nearer the pivot than kFirstTrialPoint are not played: the bat moves
    // slowly there and its shots are weak (measured: a third of the speed of a shot from the
    // middle of the bat).
    static constexpr int kPoints = 7;
    static constexpr float kFirstAlong = 0.5f;
    static constexpr float kPointWidth = 1.0f;
    static constexpr int kFirstTrialPoint = 2;
    // A ball this far above the bat's line rests or rolls on it.
    static constexpr float kOnBat = 3.0f;
    // The height of a ball's centre resting on the bat.
    static constexpr float kRestHeight = 1.75f;
    // A ball up to kFallHeight above the bat, coming down on it faster than kFallSpeed between
    // kLandFrom along the bat and kPastTip beyond its tip, is struck one of kSwingTimes before
    // it lands (measured: swings much earlier or later send fewer balls to the top).
    static constexpr float kFallHeight = 11.0f;
    static constexpr float kFallSpeed = 4.0f;
    static constexpr float kLandFrom = 0.5f;
    static constexpr float kPastTip = 1.5f;
    static constexpr std::array<float, 2> kSwingTimes = {0.09f, 0.11f};
    // A ball that has not reached its planned point this long after it came on the bat (held
    // up in the corner by the pivot) is struck where it is.
    static constexpr double kMaxWait = 2.0;
    // A strike holds the bat up this long; after a release the touch stays off this long.
    static constexpr double kStrikeHold = 0.15;
    static constexpr double kReleasePause = 0.12;
    // A struck ball is followed this long to see which target lines it crosses.
    static constexpr double kFollowTime = 3.0;

    // `lineZ`: the z of each target line the shot tables keep crossings for.
    FlipperHand(const Bat& bat, std::vector<float> lineZ);

    // The point of the bat at a distance from the pivot, or -1 off its points.
    static int PointOf(float along);
    static float PointStart(int point) {
        return kFirstAlong + kPointWidth * static_cast<float>(point);
    }

    // Whether the touch is held in this frame, given every ball on the table and what each
    // target line's target is worth now.
    bool Decide(const std::vector<BallState>& balls, const std::vector<ShotTable::Aim>& aims,
                double now);
    // True from a strike until the bat is let down again.
    bool Busy() const { return striking_; }
    // Where a ball is in this bat's frame: x along the bat, y above it.
    platform::Vector2 Local(const platform::Vector3& position) const;
    const ShotTable& rolling() const { return rolling_; }
    const ShotTable& falling() const { return falling_; }
    const Counts& counts() const { return counts_; }

private:
    struct Follow {
        int ball = 0;
        // The table and stroke the shot is filed under (no table: not filed).
        ShotTable* table = nullptr;
        int stroke = -1;
        // The aim the shot was meant for (line -1: none).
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
    // Plans and takes the swing at a ball falling onto the bat; true if it swings now.
    bool PlayFalling(const BallState& ball, float landing, float wait,
                     const std::vector<ShotTable::Aim>& aims, double now);
    void Strike(const BallState& ball, ShotTable* table, int stroke,
                const std::vector<ShotTable::Aim>& aims, double now);
    void FollowShots(const std::vector<BallState>& balls, double now);
    void File(const Follow& follow);
    // The aim a shot of `stroke` is most likely worth, or one with line -1 when none.
    static ShotTable::Aim BestAim(const ShotTable& table, int stroke,
                                  const std::vector<ShotTable::Aim>& aims);
    void Release(double now);

    Bat bat_;
    std::vector<float> lineZ_;
    ShotTable rolling_;
    ShotTable falling_;
    bool striking_ = false;
    double since_ = -1e9;
    // The ball on the bat being let roll to the planned point, that point, and when it was
    // planned; the falling ball being waited for and the swing time chosen for it.
    int planned_ = -1;
    int plannedPoint_ = -1;
    double plannedAt_ = 0.0;
    int fallPlanned_ = -1;
    int fallSwing_ = 0;
    std::vector<Follow> follows_;
    Counts counts_;
};
