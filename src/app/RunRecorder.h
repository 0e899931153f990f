#pragma once

#include <optional>
#include <string>

#include "app/ReplayArchive.h"
#include "game/IngameState.h"
#include "platform/replay/ReplayRecorder.h"

// Records the whole run for replays: a checkpoint every simulated second, each finished game
// kept in the archive (the best one of its mode beside the best score), and the run written to
// the file of --record at the end.
class RunRecorder {
public:
    RunRecorder(platform::Replay start, platform::InputSystem& input, std::string archiveFolder,
                std::string recordPath);

    void EndFrame(float dt, uint32_t fixedSteps, double time);
    // Writes the --record file, if one was asked for; false (logged) when it cannot.
    bool Finish() const;

private:
    void WatchGameOver();

    platform::ReplayRecorder recorder_;
    ReplayArchive archive_;
    std::string recordPath_;
    long long lastSecond_ = 0;
    std::optional<IngameState::STATE> lastState_;
};
