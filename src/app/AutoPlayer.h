#pragma once

#include <cstdio>
#include <optional>
#include <vector>

#include "game/IngameState.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"

namespace platform {
class InputSystem;
}
class IngameManager;

// A bot for headless runs that plays as a decent player would, through what a player has (the
// two flipper touches of the input system's virtual touches, the nudge key and the screen's
// buttons), never by moving a ball. It starts a game with a tap on the ready screen and leaves the
// game-over card with the back key; for each flipper it reads every ball's position and velocity
// and flips when a ball comes into the strike zone in front of the bat; a slow ball rolling on the
// bat is left to roll to the point the bot aims at (the point along the bat picks the direction of
// the shot, and the aim moves from shot to shot so that the whole table is worked), instead of
// being lifted at the pivot; it nudges when a ball heads down an outlane. After a game over it goes
// back to the ready screen and plays again. It decides at the end of each frame; its presses reach
// the game in the next frame.
class AutoPlayer : public platform::EngineSystem {
public:
    struct Stats {
        int gamesPlayed = 0;
        int ballsLost = 0;
        std::vector<int> scores;  // the final score of each finished game
    };

    // Seconds the game-over screen stays before the bot leaves it.
    static constexpr double kGameOverWait = 2.0;
    // A flipper held this long is let go briefly so that a cradled ball is flipped again.
    static constexpr double kMaxHold = 0.35;
    static constexpr double kReleasePause = 0.12;

    explicit AutoPlayer(platform::InputSystem& input) : input_(input) {}

    void Render() override;

    const Stats& stats() const { return stats_; }
    // Writes games_played, balls_lost and one score line per game.
    void PrintStats(std::FILE* out) const;

private:
    struct Side {
        bool held = false;
        double since = 0.0;
    };

    void Observe(IngameManager& manager, double now);
    void PlayFlippers(IngameManager& manager, double now);
    // True when a ball is in the strike zone in front of this flipper, fast enough or at the
    // aimed point of the bat.
    bool WantsFlip(IngameManager& manager, bool left) const;
    void Hold(Side& side, bool want, bool left, double now);
    void NudgeOutlaneBalls(IngameManager& manager, double now);
    // Lifts the finger or the back key pressed in the previous frame; true if it did.
    bool LiftPending();

    platform::InputSystem& input_;
    Stats stats_;
    IngameState::STATE lastState_ = IngameState::STATE::READY;
    double stateSince_ = 0.0;
    Side left_;
    Side right_;
    // The point along the bat (from the pivot) the next shot is struck at; moved after each flip.
    int aim_ = 0;
    double lastNudge_ = -1e9;
    bool nudgeHeld_ = false;
    std::optional<platform::Vector2> tapAt_;
    bool backHeld_ = false;
    double lastPress_ = -1e9;
};
