/*
 * Injects a recorded run's input frame by frame and checks the game against the recording. The
 * input callback and EndFrame share frame_: the callback injects the inputs stamped with that
 * frame, and EndFrame compares the frame's results before moving on. The cursors for inputs and
 * checkpoints only move forward, so both lists must be in frame order.
 */
#include "platform/replay/ReplayPlayer.h"

#include <fmt/format.h>

namespace platform {
namespace {

// Reports the first field that differs, so the caller must already know that the two are unequal.
std::string Difference(const ReplayCheckpoint& recorded, const ReplayCheckpoint& now) {
    if (recorded.score != now.score)
        return fmt::format("score {} recorded, {} replayed", recorded.score, now.score);
    if (recorded.lives != now.lives)
        return fmt::format("lives {} recorded, {} replayed", recorded.lives, now.lives);
    if (recorded.balls != now.balls)
        return fmt::format("{} balls recorded, {} replayed", recorded.balls, now.balls);
    return "ball positions or velocities differ";
}

}  // namespace

void ReplayPlayer::Attach(InputSystem& input, InputSystem::Controls controls) {
    input.FeedFrames(
        [this](InputSystem& into) {
            // Several inputs of one frame go in as recorded; a frame without input leaves the
            // cursor where it is.
            while (nextInput_ < replay_.inputs.size() &&
                   replay_.inputs[nextInput_].frame == frame_) {
                into.Inject(replay_.inputs[nextInput_++].event);
            }
        },
        std::move(controls));
}

std::optional<std::string> ReplayPlayer::EndFrame(uint32_t fixedSteps, double time,
                                                  const std::function<ReplayCheckpoint()>& probe) {
    // Finished() must be false here, as the index is not checked.
    const Replay::Frame& recorded = replay_.frames[frame_];
    std::optional<std::string> difference;
    if (fixedSteps != recorded.fixedSteps) {
        difference = fmt::format(
            "replay differs at {:.0f} s (frame {}): {} fixed steps recorded, "
            "{} replayed",
            time, frame_, recorded.fixedSteps, fixedSteps);
    } else if (nextCheckpoint_ < replay_.checkpoints.size() &&
               replay_.checkpoints[nextCheckpoint_].frame == frame_) {
        ReplayCheckpoint now = probe();
        // Overwrites any frame number the probe set, so the comparison below turns on the game's
        // state alone.
        now.frame = static_cast<uint32_t>(frame_);
        const ReplayCheckpoint& expected = replay_.checkpoints[nextCheckpoint_++];
        if (!(now == expected)) {
            difference = fmt::format("replay differs at {:.0f} s (frame {}): {}", time, frame_,
                                     Difference(expected, now));
        }
    }
    ++frame_;
    return difference;
}

}  // namespace platform
