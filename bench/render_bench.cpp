// Frame cost of a busy table on the software renderer: 500 meshes, 200 particles and 30
// world texts, at the phone's full resolution and at half of it. Reports frames per second
// (GPU work included), the CPU milliseconds the render thread spends in Render() (with a
// software rasteriser this includes the driver's vertex work) and, of those, the milliseconds
// spent collecting and packing the instances.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Window.h"

namespace {

using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;

void BuildTable(Engine& engine) {
    GameObject* camera = engine.CreateObject("Camera");
    camera->transform().SetPosition({0.0f, 60.0f, 44.0f});
    camera->transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    camera->AddComponent<Camera>()->orthographicSize = 58.0f;
    GameObject* sun = engine.CreateObject("Sun");
    sun->transform().SetEulerAngles({60.0f, -25.0f, 0.0f});
    sun->AddComponent<Light>();

    auto* floor = engine.CreateObject("Floor")->AddComponent<MeshRenderer>();
    floor->size = {60.0f, 1.0f, 116.0f};
    floor->transform().SetPosition({0.0f, -0.5f, 44.0f});
    floor->color = {0.15f, 0.2f, 0.45f, 1.0f};

    const MeshShape shapes[] = {MeshShape::Box, MeshShape::Sphere, MeshShape::Cylinder,
                                MeshShape::Torus, MeshShape::Capsule};
    for (int i = 0; i < 499; ++i) {
        auto* mesh = engine.CreateObject("Part")->AddComponent<MeshRenderer>();
        mesh->shape = shapes[i % 5];
        mesh->size = {1.5f, 1.0f, 1.5f};
        mesh->radius = 0.8f;
        mesh->height = 1.5f;
        mesh->tubeRadius = 0.25f;
        mesh->transform().SetPosition({-27.0f + static_cast<float>(i % 20) * 2.8f, 0.8f,
                                       -10.0f + static_cast<float>(i / 20) * 4.4f});
        mesh->color = {0.4f + 0.1f * static_cast<float>(i % 6), 0.5f,
                       0.9f - 0.1f * static_cast<float>(i % 7), 1.0f};
        if (i % 5 == 0)
            mesh->emission = {1.5f, 0.8f, 0.2f, 1.0f};
    }
    for (int i = 0; i < 8; ++i) {
        GameObject* lamp = engine.CreateObject("Lamp");
        lamp->transform().SetPosition(
            {-20.0f + static_cast<float>(i) * 6.0f, 3.0f, static_cast<float>(i) * 11.0f});
        auto* light = lamp->AddComponent<Light>();
        light->type = LightType::Point;
        light->range = 15.0f;
        light->color = {1.0f, 0.6f, 0.3f, 1.0f};
    }
    for (int i = 0; i < 10; ++i) {
        GameObject* fx = engine.CreateObject("Sparks");
        fx->transform().SetPosition(
            {-20.0f + static_cast<float>(i) * 4.5f, 1.0f, static_cast<float>(i) * 9.0f});
        fx->transform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->maxParticles = 20;
        ps->rateOverTime = 200.0f;
        ps->startLifetime = 100.0f;
        ps->startSpeed = 0.2f;
    }
    for (int i = 0; i < 30; ++i) {
        GameObject* pop = engine.CreateObject("Score");
        pop->transform().SetPosition(
            {-24.0f + static_cast<float>(i % 6) * 9.0f, 4.0f, static_cast<float>(i / 6) * 18.0f});
        auto* text = pop->AddComponent<TextMesh>();
        text->text = "+" + std::to_string((i + 1) * 100);
        text->outlineWidth = 2;
    }
}

void BM_RenderBusyTable(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    auto window = Window::CreateHeadless(width, height);
    RenderOptions options;
    options.msaaSamples = static_cast<int>(state.range(2));
    options.shadowMapSize = static_cast<int>(state.range(3));
    auto renderer = std::make_unique<RenderSystem>(*window, options);
    {
        Engine engine;
        engine.AddSystem(renderer.get());
        BuildTable(engine);
        for (int i = 0; i < 3; ++i)
            engine.Frame(kFrame);
        renderer->Finish();
        double submit = 0.0;
        double prepare = 0.0;
        for (auto _ : state) {
            engine.Frame(kFrame);
            renderer->Finish();
            submit += renderer->stats().submitMilliseconds;
            prepare += renderer->stats().prepareMilliseconds;
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
        state.counters["submit_ms"] = submit / frames;
        state.counters["prepare_ms"] = prepare / frames;
        state.counters["draws"] = renderer->stats().drawCalls;
        state.counters["meshes"] = renderer->stats().meshInstances;
        state.counters["particles"] = renderer->stats().particles;
        engine.RemoveSystem(renderer.get());
    }
}
// Arguments: width, height, anti-aliasing samples, shadow map size (-1: the renderer's
// automatic choice for the GL driver).
BENCHMARK(BM_RenderBusyTable)
    ->Args({1080, 1920, -1, -1})
    ->Args({540, 960, -1, -1})
    ->Args({540, 960, 4, 2048})
    ->Args({540, 960, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
