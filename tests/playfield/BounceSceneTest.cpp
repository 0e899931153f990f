#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TableRun.h"
#include "app/AutoPlayer.h"
#include "app/BallTouches.h"

namespace {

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
    TableRun run({.seed = 11});
    BallTouches touches;
    touches.Watch(run.physics);
    ASSERT_EQ(run.Load(), "");
    AutoPlayer bot(run.input);
    run.engine.AddSystem(&bot);
    while (run.engine.clock().time < kPlayLimit && !AllTouched(touches.Counts()))
        run.engine.Frame(TableRun::kFrame);
    run.engine.RemoveSystem(&bot);

    const auto& counts = touches.Counts();
    for (const std::string& kind : kElementKinds)
        EXPECT_TRUE(counts.contains(kind)) << kind << " never touched";
    std::printf("every bounce element touched after %.1f simulated seconds\n",
                run.engine.clock().time);
}

}  // namespace
