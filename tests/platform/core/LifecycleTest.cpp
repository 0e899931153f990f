/*
 * Checks when the engine calls component hooks and in which order. Recorder components write each
 * call to one static journal; a test clears it, acts on objects, runs frames and compares the
 * entries with an expected list. The parameterized cases cover single lifecycle changes, and a
 * second group changes objects from inside a running Update. Other tests cover scene loading,
 * execution order, fixed steps and which hooks a class joins.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Recorder.h"
#include "platform/core/SceneLoader.h"

using platform::Engine;
using platform::GameObject;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// `act` gets a new engine, and `expected` is the whole journal afterwards, so an extra call fails
// a case just as a lost one does.
struct LifecycleCase {
    const char* name;
    std::function<void(Engine&)> act;
    std::vector<std::string> expected;
};

class LifecycleTest : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleTest, CallsHooksInOrder) {
    Engine engine;
    // The journal is static and still holds the entries of earlier tests.
    Recorder::Journal().clear();
    GetParam().act(engine);
    EXPECT_EQ(Recorder::Journal(), GetParam().expected);
}

// The object is active when the recorder is added, so Awake and OnEnable are journalled before
// this returns. Clear the journal first if they should count, afterwards if not.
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
                          // Deactivated before the recorder is added, so that adding it can't
                          // trigger Awake.
                          go->SetActive(false);
                          go->AddComponent<Recorder>();
                          e.Frame(kFrame);
                          // The marker comes first in the expected list, which proves that a whole
                          // frame passed without a call while the object was inactive.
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
                          // Drops the entries from creation and the first frame, leaving only what
                          // the deactivation causes. The parent is then disabled before its child.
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
                          // Cleared after the deactivation, so OnDisable is not part of the
                          // expected list.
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
                          // This frame shows that no Update follows the destruction. The expected
                          // list fixes the order of the two calls, not whether OnDestroy runs in
                          // Destroy or in this frame.
                          e.Frame(kFrame);
                      },
                      {"a.OnDisable", "a.OnDestroy"}},
        LifecycleCase{"DisabledComponentAwakesButNeitherEnablesNorStarts",
                      [](Engine& e) {
                          GameObject* go = e.CreateObject("a");
                          go->SetActive(false);
                          // Disabled while the object is still inactive, so before Awake. Awake
                          // depends on the object being active, whereas OnEnable and Start also
                          // need the component enabled.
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
    // One flag for all peers: a single Start that meets an unawakened peer sets it, and nothing in
    // the class resets it, so the test does so before loading.
    static inline bool sawUnawakened = false;
};

TEST(Lifecycle, SceneStartRunsAfterEveryAwake) {
    // The scene names its components by string, so the type must be registered before the scene is
    // loaded.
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
    // With no peers loaded the flag would stay false as well, so the count shows that the check
    // above had something to test.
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
    // "late" is created first, so its Awake and OnEnable lead; from Start on, the lower order puts
    // Early ahead. Early records only Start and Update, which is why nothing else of it appears.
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
    // The counter is a running total: 0.09 s would hold nine steps, five are allowed, and 3 + 5 =
    // 8.
    EXPECT_EQ(r->fixedUpdates, 8);
}

}  // namespace

// Acts on another object's recorder during its own Update, before or after it in order.
class Meddler : public platform::Component {
public:
    std::function<void()> act;
    void Update() override {
        if (act)
            act();
        // Cleared so that the change happens in one frame only, and after the call because the
        // function object must stay alive while it runs.
        act = nullptr;
    }
};

struct MeddleCase {
    const char* name;
    // Runs before the frame of the meddling, with a frame after it.
    std::function<void(GameObject& early, GameObject& target)> before;
    // Runs during the meddler's Update; `target` was created after the meddler, `early` before.
    std::function<void(Engine&, GameObject& early, GameObject& target)> act;
    std::vector<std::string> expected;  // the Update calls of that frame and the next
};

class HookListTest : public ::testing::TestWithParam<MeddleCase> {};

TEST_P(HookListTest, ChangesDuringAHookKeepTheOrder) {
    Engine engine;
    // Creation order sets the Update order here: early, meddler, target, last. This puts one
    // recorder behind the meddler and two ahead of it.
    GameObject* early = Make(engine, "early");
    Meddler* meddler = engine.CreateObject("meddler")->AddComponent<Meddler>();
    GameObject* target = Make(engine, "target");
    Make(engine, "last");
    engine.Frame(kFrame);
    // Takes the recorders off the lists once so they come back through enabling.
    early->SetActive(false);
    target->SetActive(false);
    engine.Frame(kFrame);
    early->SetActive(true);
    target->SetActive(true);
    engine.Frame(kFrame);
    // `before` may be null. When it is set it gets a frame of its own, so its change has settled
    // before the meddler acts.
    if (GetParam().before) {
        GetParam().before(*early, *target);
        engine.Frame(kFrame);
    }
    // Captures locals by reference, which holds because the meddler runs and drops the function in
    // the next frame, inside this test.
    meddler->act = [&] { GetParam().act(engine, *early, *target); };
    Recorder::Journal().clear();
    engine.Frame(kFrame);
    Recorder::Journal().push_back("--");
    engine.Frame(kFrame);
    std::vector<std::string> updates;
    for (const std::string& entry : Recorder::Journal()) {
        // The dot matters: without it, LateUpdate and FixedUpdate entries would match too.
        if (entry.ends_with(".Update") || entry == "--")
            updates.push_back(entry);
    }
    EXPECT_EQ(updates, GetParam().expected);
}

// What counts is the place relative to the meddler. An object ahead of it gains or loses its
// Update in the same frame, while one behind has had its turn passed and returns in the next.
INSTANTIATE_TEST_SUITE_P(
    Cases, HookListTest,
    ::testing::Values(
        MeddleCase{"DisabledAheadIsSkippedAtOnce",
                   nullptr,
                   [](Engine&, GameObject&, GameObject& target) {
                       target.GetComponent<Recorder>()->SetEnabled(false);
                   },
                   {"early.Update", "last.Update", "--", "early.Update", "last.Update"}},
        MeddleCase{"DestroyedAheadIsSkippedAtOnce",
                   nullptr,
                   [](Engine& e, GameObject&, GameObject& target) { e.Destroy(&target); },
                   {"early.Update", "last.Update", "--", "early.Update", "last.Update"}},
        MeddleCase{"ReenabledAheadRunsThisFrameInItsPlace",
                   nullptr,
                   [](Engine&, GameObject&, GameObject& target) {
                       // Off and on again within one Update must neither cost the target its place
                       // before "last" nor make it run twice.
                       target.SetActive(false);
                       target.SetActive(true);
                   },
                   {"early.Update", "target.Update", "last.Update", "--", "early.Update",
                    "target.Update", "last.Update"}},
        MeddleCase{"ReturningAheadRunsThisFrameInItsPlace",
                   [](GameObject&, GameObject& target) { target.SetActive(false); },
                   [](Engine&, GameObject&, GameObject& target) { target.SetActive(true); },
                   {"early.Update", "target.Update", "last.Update", "--", "early.Update",
                    "target.Update", "last.Update"}},
        MeddleCase{"ReenabledBehindWaitsForTheNextFrame",
                   [](GameObject& early, GameObject&) { early.SetActive(false); },
                   [](Engine&, GameObject& early, GameObject&) { early.SetActive(true); },
                   {"target.Update", "last.Update", "--", "early.Update", "target.Update",
                    "last.Update"}}),
    [](const auto& info) { return std::string(info.param.name); });

class Plain : public platform::Component {};
class LateOnly : public platform::Component {
public:
    void LateUpdate() override {}
};
// Overrides nothing itself, so it joins the hooks only if overrides inherited from a base class
// count too.
class InheritsUpdate : public Recorder {};

TEST(HookList, ClassesJoinOnlyTheHooksTheyOverride) {
    using platform::ComponentRegistry;
    using platform::FrameHook;
    // `type` is a reference, so the registry's entries must stay in place while later rows look up
    // further types.
    struct Row {
        const platform::ComponentType& type;
        bool fixed, update, late;
    };
    const Row rows[] = {{ComponentRegistry::Of<Plain>(), false, false, false},
                        {ComponentRegistry::Of<LateOnly>(), false, false, true},
                        {ComponentRegistry::Of<Recorder>(), true, true, true},
                        {ComponentRegistry::Of<InheritsUpdate>(), true, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type.name);
        EXPECT_EQ(row.type.Overrides(FrameHook::FixedUpdate), row.fixed);
        EXPECT_EQ(row.type.Overrides(FrameHook::Update), row.update);
        EXPECT_EQ(row.type.Overrides(FrameHook::LateUpdate), row.late);
    }
}
