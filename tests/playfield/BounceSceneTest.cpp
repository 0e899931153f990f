#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/BallTouches.h"
#include "app/ComponentCatalog.h"
#include "game/IngameManager.h"
#include "game/Util.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/UiSystem.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Simulated seconds the bot may play before every element kind must have been touched.
constexpr double kPlayLimit = 600.0;

// The bounce elements of the real table, by the component type that counts the ball's touches.
const std::vector<std::string> kElementKinds = {
    "TriangleBound", "Poll",        "Booster", "SpinnerEntrance", "Spinner",
    "RailEntrance",  "Railbooster", "Warp",    "GateEntrance",
};

bool AllTouched(const std::map<std::string, long long>& counts) {
    for (const std::string& kind : kElementKinds) {
        if (!counts.contains(kind))
            return false;
    }
    return true;
}

TEST(BounceSceneTest, TheAutoplayBotReachesEveryBounceElementOfTheTable) {
    platform::PlayerPrefs::OpenInMemory();
    Util::SetEncryptBase();
    platform::Random::InitState(11);
    platform::Screen::SetSize(540, 960);
    RegisterAllComponents();
    platform::Engine engine;
    platform::InputSystem input;
    platform::UiSystem ui;
    platform::PhysicsSystem physics{platform::PhysicsSettings::LoadProject()};
    engine.AddSystem(&input);
    engine.AddSystem(&ui);
    physics.Install(engine);
    BallTouches touches;
    touches.Watch(physics);
    ASSERT_EQ(engine.LoadSceneNow("Ingame"), "");
    AutoPlayer bot(input);
    engine.AddSystem(&bot);
    while (engine.clock().time < kPlayLimit && !AllTouched(touches.Counts()))
        engine.Frame(kFrame);
    engine.RemoveSystem(&bot);
    engine.RemoveSystem(&ui);
    engine.RemoveSystem(&input);

    const auto& counts = touches.Counts();
    for (const std::string& kind : kElementKinds)
        EXPECT_TRUE(counts.contains(kind)) << kind << " never touched";
    std::printf("every bounce element touched after %.1f simulated seconds\n", engine.clock().time);
}

}  // namespace
