#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/InputEvent.h"

namespace platform {

// What a game's state looked like at the end of one frame: enough to tell whether a replay
// still plays the recorded game, and to say what drifted when it does not.
struct ReplayCheckpoint {
    uint32_t frame = 0;  // the frame it was taken after
    int64_t score = 0;
    int32_t lives = 0;
    uint32_t balls = 0;
    uint64_t ballsHash = 0;  // every ball's position and velocity, bit for bit

    bool operator==(const ReplayCheckpoint&) const = default;
};

// A recorded run: how it started, every frame's time step and the fixed steps it ran, every
// input call with the frame it belongs to, and a checkpoint every second of play.
struct Replay {
    static constexpr uint32_t kFormatVersion = 2;
    // The longest run a file holds: over 18 hours at 60 frames a second. A longer run keeps its
    // first this many frames.
    static constexpr uint64_t kMaxFrames = 4'000'000;

    struct Frame {
        float dt = 0.0f;
        uint32_t fixedSteps = 0;
        bool operator==(const Frame&) const = default;
    };
    struct Input {
        uint32_t frame = 0;
        InputEvent event;
        bool operator==(const Input&) const = default;
    };

    std::string programVersion;
    std::string buildId;
    std::string scene;
    uint64_t seed = 0;
    int32_t width = 0;
    int32_t height = 0;
    // Stored values the game reads while it plays (play count, best scores), as they were when
    // the recording started.
    std::vector<std::pair<std::string, std::string>> prefs;
    std::vector<Frame> frames;
    std::vector<Input> inputs;
    std::vector<ReplayCheckpoint> checkpoints;

    bool operator==(const Replay&) const = default;
};

}  // namespace platform
