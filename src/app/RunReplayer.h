#pragma once

#include <optional>
#include <string>

#include "platform/replay/ReplayPlayer.h"

// Plays a recorded run again and keeps the verdict. A watching player's keys control it: Space
// pauses and resumes, Right arrow doubles the speed (up to 4x), Left arrow halves it, Escape
// stops watching.
class RunReplayer {
public:
    // Loads and checks the file against this build; throws platform::ReplayError.
    static platform::Replay Open(const std::string& path);

    RunReplayer(platform::Replay replay, platform::InputSystem& input);

    bool Finished() const { return player_.Finished() || difference_ || stopped_; }
    float NextDt() const { return player_.NextDt(); }
    void EndFrame(uint32_t fixedSteps, double time);

    bool paused() const { return paused_; }
    float speed() const { return speed_; }
    const std::optional<std::string>& difference() const { return difference_; }

private:
    void OnControl(const platform::InputEvent& event);

    platform::ReplayPlayer player_;
    std::optional<std::string> difference_;
    bool paused_ = false;
    bool stopped_ = false;
    float speed_ = 1.0f;
};
