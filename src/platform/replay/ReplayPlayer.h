#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/input/InputSystem.h"
#include "platform/replay/Replay.h"

namespace platform {

// Plays a recorded run back: feeds each frame the input calls recorded for it, gives the frame
// loop the recorded time steps, and compares the game with every recorded checkpoint.
class ReplayPlayer {
public:
    explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}
    // Live input (a watching player's keys) goes to `controls` instead of the game.
    void Attach(InputSystem& input, InputSystem::Controls controls);

    bool Finished() const { return frame_ >= replay_.frames.size(); }
    float NextDt() const { return replay_.frames[frame_].dt; }
    // Called after each frame with the fixed steps it ran, the simulated time and a way to take
    // the game's checkpoint; returns what differs from the recording, if anything.
    std::optional<std::string> EndFrame(uint32_t fixedSteps, double time,
                                        const std::function<ReplayCheckpoint()>& probe);
    const Replay& replay() const { return replay_; }

private:
    Replay replay_;
    size_t frame_ = 0;
    size_t nextInput_ = 0;
    size_t nextCheckpoint_ = 0;
};

}  // namespace platform
