#include <gtest/gtest.h>

#include <functional>

#include "Recorder.h"
#include "platform/core/SceneLoader.h"

using platform::Engine;
using platform::GameObject;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct LifecycleCase {
    const char* name;
    std::function<void(Engine&)> act;
    std::vector<std::string> expected;
};

class LifecycleTest : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTest, CallsHooksInOrder) {
    Engine engine;
    Recorder::Journal().clear();
    GetParam().act(engine);
    EXPECT_EQ(Recorder::Journal(), GetParam().expected);
}

GameObject* Make(Engine& e, const char* name, GameObject* parent = nullptr) {
    GameObject* go = e.CreateObject(name, parent);
    go->AddComponent<Recorder>();
    return go;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleTest,
    ::testing::Values(
        LifecycleCase{"AwakeEnableAtCreationStartBeforeFirstUpdate",
                      [](Engine& e) {
                          Make(e, "a");
                          e.Frame(kFrame);
                      },
                      {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},
        LifecycleCase{"InactiveObjectAwakesOnFirstActivation",
                      [](Engine& e) {
                          GameObject* go = e.CreateObject("a");
                          go->SetActive(false);
                          go->AddComponent<Recorder>();
                          e.Frame(kFrame);
                          Recorder::Journal().push_back("--");
                          go->SetActive(true);
                          e.Frame(kFrame);
                      },
                      {"--", "a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},
        LifecycleCase{"DeactivationDisablesChildrenAndStopsUpdates",
                      [](Engine& e) {
                          GameObject* parent = Make(e, "p");
                          Make(e, "c", parent);
                          e.Frame(kFrame);
                          Recorder::Journal().clear();
                          parent->SetActive(false);
                          e.Frame(kFrame);
                      },
                      {"p.OnDisable", "c.OnDisable"}},
        LifecycleCase{"ReactivationEnablesWithoutSecondAwakeOrStart",
                      [](Engine& e) {
                          GameObject* go = Make(e, "a");
                          e.Frame(kFrame);
                          go->SetActive(false);
                          Recorder::Journal().clear();
                          go->SetActive(true);
                          e.Frame(kFrame);
                      },
                      {"a.OnEnable", "a.Update", "a.LateUpdate"}},
        LifecycleCase{"DestroyDisablesThenDestroysAndStopsCallbacks",
                      [](Engine& e) {
                          GameObject* go = Make(e, "a");
                          e.Frame(kFrame);
                          Recorder::Journal().clear();
                          e.Destroy(go);
                          e.Frame(kFrame);
                      },
                      {"a.OnDisable", "a.OnDestroy"}},
        LifecycleCase{"DisabledComponentAwakesButNeitherEnablesNorStarts",
                      [](Engine& e) {
                          GameObject* go = e.CreateObject("a");
                          go->SetActive(false);
                          go->AddComponent<Recorder>()->SetEnabled(false);
                          go->SetActive(true);
                          e.Frame(kFrame);
                      },
                      {"a.Awake"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Components that depend on each other in Start need every Awake of the scene to have run.
class Peer : public platform::Component {
public:
    void Awake() override { awake = true; }
    void Start() override {
        for (Peer* other : platform::Engine::Current().FindObjectsOfType<Peer>()) {
            if (!other->awake)
                sawUnawakened = true;
        }
    }
    bool awake = false;
    static inline bool sawUnawakened = false;
};

TEST(Lifecycle, SceneStartRunsAfterEveryAwake) {
    platform::ComponentRegistry::Register<Peer>("Peer");
    Engine engine;
    nlohmann::json scene = {{"objects", nlohmann::json::array()}};
    for (int i = 0; i < 20; ++i) {
        scene["objects"].push_back(
            {{"name", "peer" + std::to_string(i)}, {"components", {{{"type", "Peer"}}}}});
    }
    Peer::sawUnawakened = false;
    ASSERT_EQ(platform::SceneLoader(engine).LoadJson(scene, "test"), "");
    engine.Frame(kFrame);
    EXPECT_FALSE(Peer::sawUnawakened);
    EXPECT_EQ(engine.FindObjectsOfType<Peer>().size(), 20u);
}

// Lower execution orders start and update first, whatever the creation order.
class Early : public platform::Component {
public:
    void Start() override { Recorder::Journal().push_back("early.Start"); }
    void Update() override { Recorder::Journal().push_back("early.Update"); }
};

TEST(Lifecycle, ExecutionOrderDecidesWhoRunsFirst) {
    platform::ComponentRegistry::Register<Early>("Early", -100);
    Engine engine;
    Recorder::Journal().clear();
    Make(engine, "late");
    engine.CreateObject("x")->AddComponent<Early>();
    engine.Frame(kFrame);
    const std::vector<std::string> expected = {"late.Awake",     "late.OnEnable", "early.Start",
                                               "late.Start",     "early.Update",  "late.Update",
                                               "late.LateUpdate"};
    EXPECT_EQ(Recorder::Journal(), expected);
}

TEST(Lifecycle, FixedStepsFollowTheAccumulator) {
    platform::EngineSettings settings;
    settings.fixedDeltaTime = 0.01f;
    settings.maxFixedStepsPerFrame = 5;
    Engine engine(settings);
    Recorder* r = Make(engine, "a")->GetComponent<Recorder>();
    engine.Frame(0.025f);  // two steps, 0.005 carried over
    EXPECT_EQ(r->fixedUpdates, 2);
    engine.Frame(0.005f);  // the carried time completes a third
    EXPECT_EQ(r->fixedUpdates, 3);
    engine.Frame(0.09f);  // capped at five steps
    EXPECT_EQ(r->fixedUpdates, 8);
}

}  // namespace
