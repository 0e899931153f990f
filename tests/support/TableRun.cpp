/*
 * Sets up the process-wide state and engine systems a table scene needs, then plays it in fixed
 * frames through injected touches. Preferences, random seed, screen size and component types are
 * in place before any scene loads, so runs with the same settings start alike. Waiting for a ball,
 * tapping and shooting all come down to running frames until the table reaches a state.
 */
#include "TableRun.h"

#include "app/ComponentCatalog.h"
#include "game/Util.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"

TableRun::TableRun(TableRunSettings settings) : extra_(std::move(settings.extra)) {
    platform::PlayerPrefs::OpenInMemory();
    Util::SetEncryptBase();
    platform::Random::InitState(settings.seed);
    platform::Screen::SetSize(settings.width, settings.height);
    RegisterAllComponents();
    engine.AddSystem(&input);
    engine.AddSystem(&ui);
    for (platform::EngineSystem* system : extra_)
        engine.AddSystem(system);
    physics.Install(engine);
}

TableRun::~TableRun() {
    // `input` and `ui` are declared after `engine` and so destroyed before it; taking the systems
    // out first leaves the engine no pointer to a dead one.
    for (platform::EngineSystem* system : extra_)
        engine.RemoveSystem(system);
    engine.RemoveSystem(&ui);
    engine.RemoveSystem(&input);
}

std::string TableRun::Load(const std::string& scene) {
    const std::string error = engine.LoadSceneNow(scene);
    manager = IngameManager::Current();
    // The loader's own error comes first; a scene that loads but has no IngameManager counts as a
    // failure too.
    return error.empty() && !manager ? "no IngameManager" : error;
}

void TableRun::Seconds(float seconds) {
    // The frame count is rounded to the nearest whole: 0.1 s gives 6 frames.
    for (int i = 0; i < Frames(seconds); ++i)
        engine.Frame(kFrame);
}

void TableRun::TapAt(platform::Vector2 point) {
    constexpr int kFinger = 41;
    // Down and up carry the same finger id, so they form one touch, and the frames between let the
    // systems see it pressed.
    input.InjectTouch(kFinger, point, true);
    Seconds(0.1f);
    input.InjectTouch(kFinger, point, false);
    Seconds(0.1f);
}

void TableRun::TapStart() {
    TapAt(platform::Vector2(platform::Screen::width(), platform::Screen::height()) * 0.5f);
}

void TableRun::StartGame() {
    Seconds(0.7f);
    TapStart();
}

IngameState::STATE TableRun::State() const {
    return IngameManager::Current()->StateCtrl->CurrState();
}

const std::vector<platform::Ref<Ball>>& TableRun::Balls() const {
    return IngameManager::Current()->BallCtrl->CurrentBallList();
}

Ball* TableRun::LiveBall() {
    // Both conditions are needed: `front()` on an empty list is undefined.
    const auto playing = [this] { return State() == IngameState::STATE::PLAY && !Balls().empty(); };
    return PlayUntil(5.0f, playing) ? Balls().front().get() : nullptr;
}

Ball* TableRun::Shoot(platform::Vector3 position, platform::Vector3 velocity) {
    Ball* ball = LiveBall();
    if (ball) {
        // No frame runs after this, so the caller's next frame starts from exactly this position
        // and velocity.
        ball->transform().SetPosition(position);
        ball->Rig->SetVelocity(velocity);
    }
    return ball;
}
