#include "IngameSceneRun.h"

#include "app/ComponentCatalog.h"
#include "game/Util.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/prefs/PlayerPrefs.h"

IngameSceneRun::IngameSceneRun(int width, int height, std::vector<platform::EngineSystem*> extra)
    : extra_(std::move(extra)) {
    platform::PlayerPrefs::OpenInMemory();
    Util::SetEncryptBase();
    platform::Random::InitState(5);
    platform::Screen::SetSize(width, height);
    RegisterAllComponents();
    engine.AddSystem(&input);
    engine.AddSystem(&ui);
    for (platform::EngineSystem* system : extra_)
        engine.AddSystem(system);
    physics.Install(engine);
}

IngameSceneRun::~IngameSceneRun() {
    for (platform::EngineSystem* system : extra_)
        engine.RemoveSystem(system);
    engine.RemoveSystem(&ui);
    engine.RemoveSystem(&input);
}

std::string IngameSceneRun::Load() {
    const std::string error = engine.LoadSceneNow("Ingame");
    manager = IngameManager::Current();
    return error.empty() && !manager ? "no IngameManager" : error;
}

void IngameSceneRun::Seconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
        engine.Frame(kFrame);
}

void IngameSceneRun::TapAt(platform::Vector2 point) {
    constexpr int kFinger = 41;
    input.InjectTouch(kFinger, point, true);
    Seconds(0.05f);
    input.InjectTouch(kFinger, point, false);
    Seconds(0.05f);
}

void IngameSceneRun::StartGame() {
    Seconds(0.7f);
    TapAt(platform::Vector2(platform::Screen::width(), platform::Screen::height()) * 0.5f);
}
