#pragma once

#include <cstdio>
#include <optional>
#include <vector>

#include "app/FlipperHand.h"
#include "app/ShotTargets.h"
#include "game/IngameState.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"

namespace platform {
class InputSystem;
enum class ScreenSide;
}  // namespace platform
class Flipper;
class GroupSwap;
class IngameManager;

// A bot for headless runs that plays as a decent player would, through what a player has (the
// two flipper touches of the input system's virtual touches, the nudge key and the screen's
// buttons), never by moving a ball. It closes an interstitial advert with its close button,
// starts a game with a tap on the ready screen and leaves the game-over card with the back key.
// Each flipper is played by a FlipperHand that reads every ball's position and velocity: a ball on
// the bat is let roll to the point of the bat whose shots have best reached the targets the table
// rewards now (ShotTargets: unlit lamps of the slot's start group, standing drop targets, the coin
// target, bumpers, lane mouths), and struck there; a falling ball is swung at the time before its
// landing whose shots from that landing point best reach them; what each stroke does is learned
// from the shots of the run. With no bat swinging it changes lanes as players do: a tap of the
// flipper that moves the lit lamp of a lamp pair out of the lane a climbing ball is about to roll
// through. It nudges when a ball heads down an outlane. After a game over it goes back to the ready
// screen and plays again. It decides at the end of each frame; its presses reach the game in the
// next frame.
class AutoPlayer : public platform::EngineSystem {
public:
    struct Stats {
        int gamesPlayed = 0;
        int ballsLost = 0;
        std::vector<int> scores;  // the final score of each finished game
        int laneChanges = 0;
    };

    // Seconds the game-over screen stays before the bot leaves it.
    static constexpr double kGameOverWait = 2.0;
    // A lane change is a tap of this length (shorter than a swap pair's delay: one swap).
    static constexpr double kLaneTap = 0.1;

    explicit AutoPlayer(platform::InputSystem& input) : input_(input) {}

    void Render() override;
    void OnSceneUnload() override;

    const Stats& stats() const { return stats_; }
    // The hands of the attached table (empty before a table is played).
    const std::optional<FlipperHand>& hand(bool left) const { return left ? left_ : right_; }
    // Writes games_played, balls_lost, one score line per game and what the hands aimed at.
    void PrintStats(std::FILE* out) const;

    // The bat of a flipper at rest, as a hand sees it.
    static FlipperHand::Bat BatOf(const Flipper& flipper);

private:
    void Observe(IngameManager& manager, double now);
    void Attach(IngameManager& manager);
    void PlayFlippers(IngameManager& manager, double now);
    std::vector<FlipperHand::BallState> Balls(IngameManager& manager) const;
    std::vector<ShotTable::Aim> Aims() const;
    void Press(platform::ScreenSide side, bool& held, bool want);
    // Taps the flipper that moves a lit top lamp out of a climbing ball's way.
    void ChangeLanes(const std::vector<FlipperHand::BallState>& balls, double now);
    void NudgeOutlaneBalls(const std::vector<FlipperHand::BallState>& balls, double now);
    // Lifts the finger or the back key pressed in the previous frame; true if it did.
    bool LiftPending();
    // Taps the close button of an interstitial advert on the screen; true while one is shown.
    bool CloseAdvert(double now);
    void TapAt(platform::Vector2 point, double now);

    platform::InputSystem& input_;
    Stats stats_;
    IngameState::STATE lastState_ = IngameState::STATE::READY;
    double stateSince_ = 0.0;
    IngameManager* attached_ = nullptr;
    ShotTargets targets_;
    std::vector<platform::Ref<GroupSwap>> pairs_;
    std::optional<FlipperHand> left_;
    std::optional<FlipperHand> right_;
    bool leftHeld_ = false;
    bool rightHeld_ = false;
    // The side of a lane-change tap in progress and when it ends.
    std::optional<bool> tapLeft_;
    double tapUntil_ = 0.0;
    double lastNudge_ = -1e9;
    bool nudgeHeld_ = false;
    std::optional<platform::Vector2> tapAt_;
    bool backHeld_ = false;
    double lastPress_ = -1e9;
};
