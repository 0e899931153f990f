/*
 * Stores more games than the archive keeps for one mode, then reads the folder back to check which
 * games are left. Each game carries its own number as the seed, so a loaded file tells which game
 * it was.
 */
#include "app/ReplayArchive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/replay/ReplayCodec.h"

namespace fs = std::filesystem;

namespace {

int Count(const fs::path& folder, const std::string& prefix) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        n += entry.path().filename().string().starts_with(prefix) ? 1 : 0;
    return n;
}

TEST(ReplayArchiveTest, KeepsTheLastGamesOfEachModeAndTheBest) {
    const fs::path folder =
        fs::temp_directory_path() / ("replay-archive-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    ReplayArchive archive(folder.string());
    platform::Replay replay;
    replay.scene = "Ingame";
    replay.width = 540;
    replay.height = 960;
    // Seeds run from 0 to kKeptPerMode + 4, so games 0 to 4 must go and 5 is the oldest left. Game
    // 3 is the best one and also among those dropped, which shows that the best game outlives the
    // rolling set.
    for (int game = 0; game < ReplayArchive::kKeptPerMode + 5; ++game) {
        replay.seed = static_cast<uint64_t>(game);
        archive.Keep(replay, "main", game == 3);
    }
    // If the modes shared one limit, this game would push out a main game and the first count
    // would be one short.
    archive.Keep(replay, "mini", false);

    EXPECT_EQ(Count(folder, "main-"), ReplayArchive::kKeptPerMode);
    EXPECT_EQ(Count(folder, "mini-"), 1);
    EXPECT_EQ(platform::ReplayCodec::Load(archive.BestPath("main")).seed, 3u);
    // The oldest went: the seeds left are the newest games'.
    uint64_t oldest = UINT64_MAX;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("main-"))
            oldest = std::min(oldest, platform::ReplayCodec::Load(entry.path().string()).seed);
    }
    EXPECT_EQ(oldest, 5u);
    fs::remove_all(folder);
}

}  // namespace
