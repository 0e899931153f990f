// Frame cost of many live objects and the load time of a large scene file.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Sequence.h"

namespace {

class Ticker : public platform::Component {
public:
    float Speed = 1.0f;
    float angle = 0.0f;
    // The scene built in BM_LoadTwoThousandObjectScene sets this field under the same key,
    // "Speed", so the two names must match.
    void VisitFields(platform::FieldVisitor& v) override { v.Field("Speed", Speed); }
    void Start() override { StartSequence(Idle()); }
    void Update() override { angle += Speed; }
    // Idle has no end, so a started Ticker keeps a sequence alive. At 60 frames a second a 0.25 s
    // wait spans about 15 frames, so in most frames the sequence is only waiting.
    platform::Sequence Idle() {
        while (true)
            co_await platform::WaitSeconds{0.25f};
    }
};

void BM_FrameWithTenThousandObjects(benchmark::State& state) {
    platform::Engine engine;
    for (int i = 0; i < 10000; ++i)
        engine.CreateObject("obj")->AddComponent<Ticker>();
    // This frame runs before timing starts, which keeps the one-off work of 10000 new objects out
    // of the figure.
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state)
        engine.Frame(1.0f / 60.0f);
    state.counters["objects"] = static_cast<double>(engine.ObjectCount());
    state.counters["sequences"] = static_cast<double>(engine.ScheduledSequenceCount());
}
BENCHMARK(BM_FrameWithTenThousandObjects)->Unit(benchmark::kMillisecond);

void BM_LoadTwoThousandObjectScene(benchmark::State& state) {
    platform::ComponentRegistry::Register<Ticker>("Ticker");
    nlohmann::json scene = {{"objects", nlohmann::json::array()}};
    // 100 groups of one parent and 19 children make 100 * 20 = 2000 objects.
    for (int group = 0; group < 100; ++group) {
        nlohmann::json parent = {{"name", "Group" + std::to_string(group)},
                                 {"position", {group, 0, 0}},
                                 {"children", nlohmann::json::array()}};
        for (int i = 0; i < 19; ++i) {
            parent["children"].push_back({{"name", "Item" + std::to_string(i)},
                                          {"position", {0, 0, i}},
                                          {"rotation", {0, 15 * i, 0}},
                                          {"components", {{{"type", "Ticker"}, {"Speed", 2.0}}}}});
        }
        scene["objects"].push_back(parent);
    }
    // The text is made once, outside the timed loop. Parsing it, and building and destroying the
    // engine, happen inside the loop and count towards the load time.
    const std::string text = scene.dump();
    for (auto _ : state) {
        platform::Engine engine;
        const std::string error =
            platform::SceneLoader(engine).LoadJson(nlohmann::json::parse(text), "bench");
        if (!error.empty())
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(engine.ObjectCount());
    }
}
BENCHMARK(BM_LoadTwoThousandObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
