// Preference writes while another process holds the database's write lock: the time each write
// costs the game thread, and the writes missing from the file once the lock is released.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlDatabase.h"

namespace {

using platform::PlayerPrefs;

constexpr int kWrites = 200;

void BM_WriteUnderHeldLock(benchmark::State& state) {
    char pattern[] = "/tmp/prefs-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string file = folder + "/prefs.sqlite";
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("created", 1);
    PlayerPrefs::Flush();
    platform::SqlDatabase holder;
    holder.Open(file);
    holder.Execute("BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES ('other', 0, 1);");

    int written = 0;
    for (auto _ : state) {
        ++written;
        PlayerPrefs::SetInt("key" + std::to_string(written), written);
    }

    holder.Execute("COMMIT;");
    PlayerPrefs::Flush();
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::Open(file);
    int stored = 0;
    for (int i = 1; i <= written; ++i)
        stored += PlayerPrefs::GetInt("key" + std::to_string(i), -1) == i ? 1 : 0;
    state.counters["lost_writes"] = written - stored;
    PlayerPrefs::OpenInMemory();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteUnderHeldLock)->Iterations(kWrites)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
