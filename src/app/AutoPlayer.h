#pragma once

#include <cstdio>
#include <vector>

#include "game/IngameState.h"
#include "platform/core/EngineSystem.h"

namespace platform {
class InputSystem;
}
class IngameManager;

// A bot for headless runs: it starts a game from the ready screen, holds the flipper on a
// ball's side while that ball is low and close to the flipper (through the input system's
// virtual touches, so the real touch rules run), and after a game over goes back to the ready
// screen and plays again. It decides at the end of each frame; its presses reach the game in
// the next frame.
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
    void Hold(Side& side, bool want, bool left, double now);

    platform::InputSystem& input_;
    Stats stats_;
    IngameState::STATE lastState_ = IngameState::STATE::READY;
    double stateSince_ = 0.0;
    Side left_;
    Side right_;
};
