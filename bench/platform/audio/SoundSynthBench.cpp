/*
 * Times the generation of the game's sounds, all together and then three by name, passing each
 * result to DoNotOptimize so that the compiler cannot drop the work.
 */
#include <benchmark/benchmark.h>

#include "platform/audio/SoundSynth.h"

// Start-up cost of generating every game sound; the goal is well under 100 ms in total.
static void BM_MakeAllSounds(benchmark::State& state) {
    for (auto _ : state) {
        auto clips = platform::SoundSynth::MakeAll();
        benchmark::DoNotOptimize(clips);
    }
    // Fixed text: it does not follow what MakeAll returns.
    state.SetLabel("8 clips");
}
BENCHMARK(BM_MakeAllSounds)->Unit(benchmark::kMillisecond);

static void BM_MakeOne(benchmark::State& state, const char* name) {
    for (auto _ : state) {
        auto clip = platform::SoundSynth::Make(name);
        benchmark::DoNotOptimize(clip);
    }
}
BENCHMARK_CAPTURE(BM_MakeOne, BG, "BG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeOne, Lobby, "Lobby")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MakeOne, Bumper, "Bumper")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
