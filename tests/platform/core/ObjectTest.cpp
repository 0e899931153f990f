/*
 * Exercises object lifetime, copying, lookup, singletons, events and transforms. The tests that
 * need objects build their own Engine, and its time advances by the delta passed to Frame, so the
 * order of Destroy, Frame and the checks matters. Ref handles let a test watch an object after its
 * destruction, because a Ref tests false once its target is gone.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Singleton.h"

using platform::Engine;
using platform::GameObject;
using platform::Ref;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Holds references both inside and outside its own tree, and some run-time state.
class Linker : public platform::Component {
public:
    Ref<GameObject> Inside;
    Ref<GameObject> Outside;
    Ref<Linker> Sibling;
    int Power = 0;
    int runtimeHits = 0;

    // Instantiate copies the fields named here: Power arrives as 7 in the copy, while runtimeHits,
    // which is not visited, starts from its default of 0 although the original holds 99.
    void VisitFields(platform::FieldVisitor& v) override {
        v.Field("Inside", Inside);
        v.Field("Outside", Outside);
        v.Field("Sibling", Sibling);
        v.Field("Power", Power);
    }
};

TEST(Objects, DestroyedTargetsTestAsGoneAtOnceAndAreFreedAtFrameEnd) {
    Engine engine;
    GameObject* go = engine.CreateObject("ball");
    GameObject* child = engine.CreateObject("shadow", go);
    Ref<GameObject> ref(go);
    Ref<GameObject> childRef(child);
    engine.Frame(kFrame);
    // Destroying the parent marks the child too, so both handles turn false before another frame
    // runs.
    engine.Destroy(go);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(engine.Find("ball"), nullptr);
    EXPECT_EQ(engine.ObjectCount(), 2u);  // memory is still there until the frame ends
    engine.Frame(kFrame);
    EXPECT_EQ(engine.ObjectCount(), 0u);
    EXPECT_FALSE(ref);
}

TEST(Objects, DelayedDestroyWaitsForScaledTime) {
    Engine engine;
    Ref<GameObject> ref(engine.CreateObject("ball"));
    engine.Destroy(ref.get(), 2.0f);
    // At 1/60 s a frame, 110 frames make about 1.83 s, short of the delay, and 15 more reach about
    // 2.08 s. Both counts stay clear of frame 120, where rounding in the summed time could decide
    // the result.
    for (int i = 0; i < 110; ++i)
        engine.Frame(kFrame);
    EXPECT_TRUE(ref);
    for (int i = 0; i < 15; ++i)
        engine.Frame(kFrame);
    EXPECT_FALSE(ref);
}

TEST(Objects, InstantiateRemapsReferencesInsideTheCopiedTree) {
    Engine engine;
    GameObject* outside = engine.CreateObject("board");
    GameObject* root = engine.CreateObject("template");
    GameObject* inner = engine.CreateObject("inner", root);
    auto* a = root->AddComponent<Linker>();
    auto* b = inner->AddComponent<Linker>();
    a->Inside = inner;
    a->Outside = outside;
    a->Sibling = b;
    a->Power = 7;
    a->runtimeHits = 99;
    root->SetActive(false);

    GameObject* copy = engine.Instantiate(*root, nullptr);
    auto* copied = copy->GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copy, root);
    EXPECT_FALSE(copy->activeSelf());
    // A reference to an object inside the copied tree leads to its counterpart in the copy, while
    // one to an object outside keeps its target. Sibling shows the same for references to
    // components.
    EXPECT_EQ(copied->Inside.get(), &copy->transform().GetChild(0)->gameObject());
    EXPECT_EQ(copied->Outside.get(), outside);
    EXPECT_EQ(copied->Sibling.get(),
              copy->transform().GetChild(0)->gameObject().GetComponent<Linker>());
    EXPECT_NE(copied->Sibling.get(), b);
    EXPECT_EQ(copied->Power, 7);
    EXPECT_EQ(copied->runtimeHits, 0);
}

// A copy placed inside its own original copies the original as it was before the copy existed.
TEST(Objects, InstantiateIntoTheOriginalsOwnTreeCopiesItOnce) {
    Engine engine;
    GameObject* root = engine.CreateObject("pool-owner");
    // The pool has to be created before the other child, because the checks below read it as child
    // 0 of each copy.
    GameObject* pool = engine.CreateObject("pool", root);
    engine.CreateObject("template-part", root);
    auto* linker = root->AddComponent<Linker>();
    linker->Inside = pool;

    GameObject* first = engine.Instantiate(*root, pool);
    GameObject* second = engine.Instantiate(*root, pool);
    ASSERT_EQ(pool->transform().childCount(), 2);
    EXPECT_EQ(first->transform().GetChild(0)->childCount(), 0) << "the first copy left out itself";
    EXPECT_EQ(second->transform().GetChild(0)->childCount(), 1) << "the second holds the first";
    EXPECT_EQ(first->GetComponent<Linker>()->Inside.get(),
              &first->transform().GetChild(0)->gameObject());
}

TEST(Objects, FindSkipsInactiveAndSearchesByType) {
    Engine engine;
    GameObject* hidden = engine.CreateObject("Target");
    hidden->AddComponent<Linker>();
    hidden->SetActive(false);
    EXPECT_EQ(engine.Find("Target"), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Linker>(), nullptr);
    EXPECT_EQ(engine.FindByPath("/Target"), hidden);  // paths reach inactive objects
    hidden->SetActive(true);
    EXPECT_EQ(engine.Find("Target"), hidden);
    EXPECT_NE(engine.FindObjectOfType<Linker>(), nullptr);
}

class Manager : public platform::PersistentSingleton<Manager> {
public:
    // Awake stops when another instance already holds the claim, so the counter shows successful
    // claims and not the number of components made.
    void Awake() override {
        if (!ClaimInstance())
            return;
        ++claims;
    }
    static inline int claims = 0;
};

TEST(Objects, SingletonFindsOrCreatesAndDuplicatesDestroyThemselves) {
    Engine engine;
    Manager::claims = 0;
    Manager* first = Manager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Manager::Instance(), first);
    GameObject* duplicate = engine.CreateObject("another");
    duplicate->AddComponent<Manager>();
    // No frame has run yet, so the duplicate's Awake, and the destruction it leads to, happened
    // within AddComponent.
    EXPECT_FALSE(duplicate->IsAlive());
    EXPECT_EQ(Manager::claims, 1);
    EXPECT_EQ(Manager::Instance(), first);
}

TEST(Objects, PersistentObjectsSurviveSceneLoads) {
    Engine engine;
    GameObject* kept = engine.CreateObject("kept");
    GameObject* scene = engine.CreateObject("scene");
    engine.DontDestroyOnLoad(kept);
    ASSERT_EQ(platform::SceneLoader(engine).LoadJson({{"objects", nlohmann::json::array()}}, "t"),
              "");
    Ref<GameObject> keptRef(kept);
    Ref<GameObject> sceneRef(scene);
    engine.LoadScene("__missing__");
    engine.Frame(kFrame);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(sceneRef);
    EXPECT_NE(engine.FatalError().find("__missing__"), std::string::npos);
}

TEST(Objects, EventIsSafeAgainstChangesWhileRaising) {
    platform::Event<int> event;
    std::vector<std::string> calls;
    int second = 0;
    // In the first Raise this handler removes b before its turn and adds a handler that must wait
    // for the next Raise, giving a1 alone. The second Raise gives a2 and a single late2, because
    // the handler added during it stays silent. Capturing second by reference lets the handler see
    // the id assigned after its own registration.
    event.Add([&](int v) {
        calls.push_back("a" + std::to_string(v));
        event.Remove(second);
        event.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    second = event.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "late2"}));
}

TEST(Objects, EulerAnglesRoundTripThroughQuaternions) {
    const platform::Vector3 cases[] = {{0, 0, 0},  {30, 0, 0},   {0, 45, 0},
                                       {0, 0, 60}, {10, 20, 30}, {80, 170, 300}};
    for (const auto& e : cases) {
        const platform::Vector3 back =
            platform::EulerFromQuaternion(platform::QuaternionFromEuler(e));
        const platform::Quaternion q1 = platform::QuaternionFromEuler(e);
        const platform::Quaternion q2 = platform::QuaternionFromEuler(back);
        // Different angles can describe the same rotation, so quaternions are compared instead. A
        // quaternion and its negative are also one rotation, hence the absolute value, where 1
        // means equal.
        EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
    // Yaw of 90 degrees turns forward (+z) to +x.
    const auto f = platform::QuaternionFromEuler({0, 90, 0}) * platform::kForward;
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
}

TEST(Objects, WorldTransformsFollowParents) {
    Engine engine;
    GameObject* parent = engine.CreateObject("p");
    GameObject* child = engine.CreateObject("c", parent);
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    child->transform().SetLocalPosition({0, 0, 2});
    const auto p = child->transform().position();
    // The parent's yaw of 90 degrees turns the child's (0, 0, 2) into (2, 0, 0), and the parent's
    // position adds 10 to x.
    EXPECT_NEAR(p.x, 12.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    const uint64_t before = child->transform().Version();
    parent->transform().SetLocalPosition({0, 0, 0});
    EXPECT_GT(child->transform().Version(), before);
    // Passing true keeps the world position: the parent now sits at the origin but still has its
    // yaw, so the child is at x = 2 before and after it is detached.
    child->transform().SetParent(nullptr, true);
    EXPECT_NEAR(child->transform().position().x, 2.0f, 1e-4f);
}

}  // namespace
