/*
 * Saves finished games as files in one folder and trims the old ones. Keep() writes the game under
 * a sortable name, optionally writes it again as the mode's best, then calls Prune(), which relies
 * on those names for age order.
 */
#include "app/ReplayArchive.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/replay/ReplayCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".replay";

}  // namespace

std::string ReplayArchive::BestPath(const std::string& mode) const {
    // The "best-" prefix comes before the mode, so Prune(), which matches names starting with the
    // mode, does not pick this file.
    return (fs::path(folder_) / ("best-" + mode + std::string(kExtension))).string();
}

void ReplayArchive::Keep(const platform::Replay& replay, const std::string& mode, bool best) {
    std::error_code error;
    fs::create_directories(folder_, error);
    // Names sort in the order the games ended: the wall-clock time only names the file.
    const auto now =
        std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    const std::string name =
        fmt::format("{}-{:%Y%m%d-%H%M%S}-{:03}{}", mode, now, kept_++ % 1000, kExtension);
    try {
        platform::ReplayCodec::Save(replay, (fs::path(folder_) / name).string());
        if (best)
            platform::ReplayCodec::Save(replay, BestPath(mode));
    } catch (const platform::ReplayError& e) {
        platform::Log::Warning("ReplayArchive::Keep() - {}", e.what());
        // A failed save also skips pruning, so older games are not removed.
        return;
    }
    Prune(mode);
}

void ReplayArchive::Prune(const std::string& mode) const {
    std::vector<fs::path> games;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
        const std::string file = entry.path().filename().string();
        if (file.starts_with(mode + "-") && file.ends_with(kExtension))
            games.push_back(entry.path());
    }
    if (games.size() <= static_cast<size_t>(kKeptPerMode))
        return;
    std::sort(games.begin(), games.end());
    // After sorting, the oldest come first: with 23 games, indexes 0 to 2 are removed. Adding to i
    // avoids subtracting from an unsigned size.
    for (size_t i = 0; i + kKeptPerMode < games.size(); ++i)
        fs::remove(games[i], error);
}
