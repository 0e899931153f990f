// Frame cost of table pieces that ask for the table's hub every frame, in a large scene that has
// none (a scene being built, a menu): the lookup must not search every object each time.
#include <benchmark/benchmark.h>

#include "monsters/CatLook.h"
#include "platform/core/Engine.h"

namespace {

class Still : public platform::Component {};

void BM_CatFiguresInALargeSceneWithoutAHub(benchmark::State& state) {
    constexpr int kObjects = 19800;
    constexpr int kFigures = 4;
    platform::Engine engine;
    for (int i = 0; i < kObjects - kFigures; ++i)
        engine.CreateObject("obj")->AddComponent<Still>();
    for (int i = 0; i < kFigures; ++i)
        engine.CreateObject("Figure")->AddComponent<CatLook>();
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state)
        engine.Frame(1.0f / 60.0f);
    state.counters["objects"] = static_cast<double>(engine.ObjectCount());
}
BENCHMARK(BM_CatFiguresInALargeSceneWithoutAHub)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
