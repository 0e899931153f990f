#pragma once

#include <optional>

#include "platform/input/InputSystem.h"
#include "platform/replay/Replay.h"

namespace platform {

// Records a run as it plays: the input calls of each frame (from the input system's frame
// observer), each frame's time step and fixed steps, and the checkpoints it is given.
class ReplayRecorder {
public:
    // `start` holds the header (version, build, scene, seed, size, stored values).
    explicit ReplayRecorder(Replay start) : replay_(std::move(start)) {}
    void Attach(InputSystem& input);

    void EndFrame(float dt, uint32_t fixedSteps, const std::optional<ReplayCheckpoint>& checkpoint);
    uint32_t framesRecorded() const { return static_cast<uint32_t>(replay_.frames.size()); }
    // The recording stops at the longest run a file holds; what it has stays a valid replay.
    bool Full() const { return replay_.frames.size() >= Replay::kMaxFrames; }
    const Replay& replay() const { return replay_; }

private:
    Replay replay_;
};

}  // namespace platform
