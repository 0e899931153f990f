// Touch-to-flipper latency on the real table: a press arrives at a random moment of a frame,
// and the figure is the number of physics steps from the step the press falls in to the first
// step that turns the flipper. Prints `touch_to_flipper_steps: N` (mean over the trials) and the
// worst trial. Run from the source tree, or with PINBALL_ASSETS set.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/ComponentCatalog.h"
#include "game/IngameManager.h"
#include "game/Util.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualTouches.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/UiSystem.h"
#include "playfield/Flipper.h"
#include "playfield/PinballBoard.h"
#include "ui/IngameUIManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTrials = 40;
// A turn of the bat larger than this counts as motion.
constexpr float kMovedDegrees = 0.5f;

float TurnDegrees(const platform::Quaternion& a, const platform::Quaternion& b) {
    const float dot = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(dot));
}

// Watches the flipper after every physics step and notes the step the press fell in.
class StepWatch : public platform::EngineSystem {
public:
    const platform::Transform* bat = nullptr;
    double pressTime = std::numeric_limits<double>::infinity();
    long long pressStep = -1;
    long long movedStep = -1;
    platform::Quaternion rest{1.0f, 0.0f, 0.0f, 0.0f};

    void BeginFixedStep(double stepEnd) override { lastStepEnd_ = stepEnd; }
    void FixedStep(float) override {
        const long long step = platform::Engine::Current().clock().fixedSteps;
        if (pressStep < 0 && lastStepEnd_ + 1e-6 >= pressTime)
            pressStep = step;
        if (pressStep >= 0 && movedStep < 0 && TurnDegrees(rest, bat->rotation()) > kMovedDegrees)
            movedStep = step;
    }

private:
    double lastStepEnd_ = 0.0;
};

const platform::Transform* LeftBat(const IngameManager& manager) {
    const PinballBoard* board = manager.CurrBoard();
    return board && board->LeftFlipper ? &board->LeftFlipper->transform() : nullptr;
}

}  // namespace

int main() {
    platform::PlayerPrefs::OpenInMemory();
    Util::SetEncryptBase();
    platform::Random::InitState(1);
    platform::Screen::SetSize(540, 960);
    RegisterAllComponents();
    platform::Engine engine;
    platform::InputSystem input;
    platform::UiSystem ui;
    platform::PhysicsSystem physics{platform::PhysicsSettings::LoadProject()};
    StepWatch watch;
    engine.AddSystem(&input);
    engine.AddSystem(&ui);
    physics.Install(engine);
    engine.AddSystem(&watch);
    if (const std::string error = engine.LoadSceneNow("Ingame"); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    engine.Frame(kFrame);
    IngameManager* manager = IngameManager::Current();
    watch.bat = manager ? LeftBat(*manager) : nullptr;
    auto* face = manager ? dynamic_cast<IngameUIManager*>(manager->UIManager.get()) : nullptr;
    if (!watch.bat || !face) {
        std::fprintf(stderr, "the Ingame scene has no left flipper or game manager\n");
        return 1;
    }
    // As the bot does: tap start until a game is under way, then let the ball settle in.
    for (int i = 0; i < 1200 && !manager->InPlay(); ++i) {
        if (manager->StateCtrl && manager->StateCtrl->CurrState() == IngameState::STATE::READY)
            face->PlayGame();
        engine.Frame(kFrame);
    }
    for (int i = 0; i < 60; ++i)
        engine.Frame(kFrame);
    if (!manager->InPlay()) {
        std::fprintf(stderr, "no game started\n");
        return 1;
    }

    double total = 0.0;
    long long worst = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        watch.rest = watch.bat->rotation();
        watch.pressStep = watch.movedStep = -1;
        // Somewhere inside the next frame's time.
        const double fraction = (trial + 0.5) / kTrials;
        watch.pressTime = engine.clock().time + fraction * kFrame;
        const int left = platform::VirtualTouches::kLeftFingerId + 40;
        input.InjectTouchAt(left, platform::VirtualTouches::PointOf(platform::ScreenSide::Left),
                            true, watch.pressTime);
        for (int i = 0; i < 20 && watch.movedStep < 0; ++i)
            engine.Frame(kFrame);
        input.InjectTouch(left, platform::VirtualTouches::PointOf(platform::ScreenSide::Left),
                          false);
        for (int i = 0; i < 30; ++i)
            engine.Frame(kFrame);
        if (watch.movedStep < 0) {
            std::fprintf(stderr, "the flipper never moved\n");
            return 1;
        }
        const long long steps = watch.movedStep - watch.pressStep;
        total += static_cast<double>(steps);
        worst = std::max(worst, steps);
    }
    std::printf("touch_to_flipper_steps: %.2f\n", total / kTrials);
    std::printf("touch_to_flipper_steps_worst: %lld\n", worst);
    for (platform::GameObject* root : engine.RootObjects())
        engine.Destroy(root);
    engine.Frame(0.0f);
    return 0;
}
