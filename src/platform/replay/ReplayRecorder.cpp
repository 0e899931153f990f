/*
 * Collects a run into a Replay. The observer stamps inputs with the number of frames stored so
 * far, which is the index EndFrame then gives the frame.
 */
#include "platform/replay/ReplayRecorder.h"

namespace platform {

void ReplayRecorder::Attach(InputSystem& input) {
    input.ObserveFrames([this](const std::vector<InputEvent>& events) {
        if (Full())
            return;
        for (const InputEvent& event : events)
            replay_.inputs.push_back({framesRecorded(), event});
    });
}

void ReplayRecorder::EndFrame(float dt, uint32_t fixedSteps,
                              const std::optional<ReplayCheckpoint>& checkpoint) {
    if (Full())
        return;
    if (checkpoint) {
        ReplayCheckpoint c = *checkpoint;
        // Stamped before the frame is pushed; afterwards the count would be one too high.
        c.frame = framesRecorded();
        replay_.checkpoints.push_back(c);
    }
    replay_.frames.push_back({dt, fixedSteps});
}

}  // namespace platform
