#pragma once

#include <string>

#include "platform/replay/Replay.h"

// The replays kept in the data folder: the last games of each mode (oldest removed) and the
// best game of each mode beside its best score.
class ReplayArchive {
public:
    static constexpr int kKeptPerMode = 20;

    explicit ReplayArchive(std::string folder) : folder_(std::move(folder)) {}
    // Keeps a finished game of `mode`; `best` also makes it the mode's best game. Failures are
    // logged, never thrown: a full disk must not end the game.
    void Keep(const platform::Replay& replay, const std::string& mode, bool best);
    std::string BestPath(const std::string& mode) const;

private:
    void Prune(const std::string& mode) const;

    std::string folder_;
    int kept_ = 0;
};
