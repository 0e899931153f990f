// One dynamic ball bouncing on a walled, tilted table among 300 static colliders and through
// 20 triggers, stepped by the engine at the project's physics rate; the second case adds what
// the real table has besides: 8 kinematic bodies that mostly stand still and 5 sphere triggers
// spinning on the spot every frame (the coins). The counter "sim_s_per_wall_s" is simulated
// seconds per wall-clock second (the goal is 500 or more).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using platform::GameObject;
using platform::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

GameObject* Box(platform::Engine& engine, const Vector3& at, const Vector3& size, bool trigger) {
    GameObject* box = engine.CreateObject("Box");
    box->transform().SetPosition(at);
    auto* collider = box->AddComponent<platform::BoxCollider>();
    collider->SetSize(size);
    collider->SetTrigger(trigger);
    collider->SetMaterial({0.8f, 0.1f});
    return box;
}

void BuildTable(platform::Engine& engine) {
    Box(engine, {0, -0.5f, 44}, {60, 1, 116}, false);  // floor
    Box(engine, {0, 4.5f, 44}, {60, 1, 116}, false);   // glass
    Box(engine, {-29, 2, 44}, {2, 6, 116}, false);     // side walls
    Box(engine, {29, 2, 44}, {2, 6, 116}, false);
    Box(engine, {0, 2, 101}, {60, 6, 2}, false);  // top and bottom walls
    Box(engine, {0, 2, -13}, {60, 6, 2}, false);
    // 295 posts and blocks in a grid.
    int made = 0;
    for (int row = 0; made < 295; ++row) {
        for (int column = 0; column < 16 && made < 295; ++column, ++made) {
            const Vector3 at(-25.0f + 3.3f * column, 1.0f, -8.0f + 5.0f * row);
            if (made % 2 == 0) {
                GameObject* post = engine.CreateObject("Post");
                post->transform().SetPosition(at);
                post->AddComponent<platform::CylinderCollider>()->SetMaterial({0.9f, 0.1f});
            } else {
                Box(engine, at, {0.8f, 2, 0.8f}, false);
            }
        }
    }
    for (int i = 0; i < 20; ++i) {
        Box(engine, {-20.0f + 2.0f * i, 1.0f, -10.0f + 5.5f * i}, {3, 2, 0.5f}, true);
    }
}

// Idle kinematic bodies (drop targets, a back wall) and spinning sphere triggers (coins).
std::vector<GameObject*> AddTableParts(platform::Engine& engine) {
    for (int i = 0; i < 8; ++i) {
        GameObject* part = Box(engine, {-21.0f + 6.0f * i, 1.0f, 90}, {3, 2, 0.5f}, false);
        part->AddComponent<platform::Rigidbody>()->SetKinematic(true);
    }
    std::vector<GameObject*> coins;
    for (int i = 0; i < 5; ++i) {
        GameObject* coin = engine.CreateObject("Coin");
        coin->transform().SetPosition({-20.0f + 10.0f * i, 1.2f, 55});
        auto* sphere = coin->AddComponent<platform::SphereCollider>();
        sphere->SetRadius(1.4f);
        sphere->SetTrigger(true);
        coins.push_back(coin);
    }
    return coins;
}

void RunTable(benchmark::State& state, bool withParts) {
    platform::Engine engine;
    platform::PhysicsSettings settings;
    settings.gravity = {0, -30, -15};
    platform::PhysicsSystem physics(settings);
    physics.Install(engine);
    BuildTable(engine);
    const std::vector<GameObject*> coins =
        withParts ? AddTableParts(engine) : std::vector<GameObject*>{};
    GameObject* ball = engine.CreateObject("Ball");
    ball->SetLayer(platform::Layers::kBall);
    ball->transform().SetPosition({0, 1.0f, -5});
    ball->AddComponent<platform::SphereCollider>()->SetRadius(1.0f);
    auto* body = ball->AddComponent<platform::Rigidbody>();
    body->SetCollisionDetectionMode(platform::CollisionDetectionMode::ContinuousDynamic);
    body->SetVelocity({20, 0, 150});

    long long frames = 0;
    for (auto _ : state) {
        for (GameObject* coin : coins)
            coin->transform().Rotate({0, 0, 240.0f * kFrame});
        engine.Frame(kFrame);
        // Keep the ball lively: relaunch it whenever it has slowed down at the bottom.
        if (glm::length(body->velocity()) < 5.0f)
            body->SetVelocity({30, 0, 200});
        ++frames;
    }
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
    // 1 when the ball is still on the table at the end, so the figure is for real play.
    state.counters["ball_on_table"] = ball->transform().position().y > -1.0f ? 1.0 : 0.0;
    state.counters["steps_per_frame"] =
        static_cast<double>(engine.clock().fixedSteps) / static_cast<double>(frames);
}

void BM_TableWithOneBall(benchmark::State& state) {
    RunTable(state, false);
}
BENCHMARK(BM_TableWithOneBall)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_TableWithIdleAndSpinningParts(benchmark::State& state) {
    RunTable(state, true);
}
BENCHMARK(BM_TableWithIdleAndSpinningParts)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
