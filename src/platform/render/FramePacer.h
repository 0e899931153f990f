#pragma once

namespace platform {

// Spaces the frames of a window at the game's target frame rate. Each frame is due one
// interval after the previous one was due, so the rate holds on average; a frame that comes
// late starts the schedule again from itself (a slow frame lowers the frame rate, and no burst
// of short frames follows it).
class FramePacer {
public:
    // Seconds to wait before the frame finished at `now` (seconds on any steady clock) is
    // due at `framesPerSecond`; 0 when it is late or there is no target (0 or less).
    double WaitBefore(double now, int framesPerSecond);

private:
    double due_ = 0.0;
    bool started_ = false;
};

}  // namespace platform
