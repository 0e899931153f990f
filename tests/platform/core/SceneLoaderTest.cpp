/*
 * Writes small JSON scenes and prefabs to a temporary assets folder, loads them through an engine
 * and checks either the resulting objects or the text of the error. Most tests go through the
 * fixture's Load, which writes scenes/T.json, loads it at once and hands back the error, empty on
 * success. The component types at the top supply the fields, enumeration and references that the
 * scenes fill in. A refused scene must leave no root objects, and the limits on nesting, object
 * count and memory are tested with generated scenes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneLoader.h"

using platform::Engine;
using platform::GameObject;
using platform::Ref;
using platform::SceneLoader;

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator reports every allocation and release to these hooks.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                              void (*onFree)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}
#endif

namespace {

enum class Mode { Idle = 0, Busy = 2 };
// Names for reading, dumping and error messages. The value 1 has no entry, so a scene that gives
// State as 1 is refused even though it lies between the two numbers.
constexpr auto EnumNames(Mode) {
    return std::to_array<platform::EnumName<Mode>>({{Mode::Idle, "Idle"}, {Mode::Busy, "Busy"}});
}

class Bumper : public platform::Component {
public:
    // The initial values stand for whatever a scene leaves out: a Bumper with no Score in its JSON
    // keeps 100.
    float BoundForce = 10.0f;
    int Score = 100;
    bool Lit = false;
    std::string Sound = "Bumper";
    platform::Vector3 Offset{0.0f};
    Mode State = Mode::Idle;
    std::vector<int> Steps;
    Ref<GameObject> Cap;
    Ref<Bumper> Partner;

    // The strings are the JSON keys, so loading and dumping share this one list, and a key that is
    // not in it, such as Bounce, makes the load fail as an unknown field.
    void VisitFields(platform::FieldVisitor& v) override {
        v.Field("BoundForce", BoundForce);
        v.Field("Score", Score);
        v.Field("Lit", Lit);
        v.Field("Sound", Sound);
        v.Field("Offset", Offset);
        v.Field("State", State);
        v.Field("Steps", Steps);
        v.Field("Cap", Cap);
        v.Field("Partner", Partner);
    }
};

// It has no fields; the tests need it as a registered type that is not a Bumper, for references
// that lead to the wrong component.
class Other : public platform::Component {};

// Copies a template under a pool, like the effect pools: the pool is required.
class Launcher : public platform::Component {
public:
    Ref<GameObject> Pool;
    Ref<GameObject> Shell;
    void VisitFields(platform::FieldVisitor& v) override {
        // Required makes the load fail when Pool is absent or null. Template ties Shell to the
        // pool its copies go under: the load fails when Shell is the pool itself or an ancestor of
        // it, since a copy placed there would land inside its own original.
        v.Required("Pool", Pool);
        v.Template("Shell", Shell, Pool);
    }
};

// Writes a temporary assets folder with scene and prefab files for one test.
class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ComponentRegistry::Register<Bumper>("Bumper");
        platform::ComponentRegistry::Register<Other>("Other");
        platform::ComponentRegistry::Register<Launcher>("Launcher");
        // The process id and the test name keep the folders of parallel runs apart. For a
        // parameterized test the name contains a slash, so the path gains one more level, which
        // create_directories makes as well.
        root_ = std::filesystem::temp_directory_path() /
                ("pinball-scenes-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_ / "scenes/prefabs");
        // The assets path is global to the process, so the old value is kept for TearDown to
        // restore.
        previous_ = platform::Paths::Assets();
        platform::Paths::SetAssets(root_.string());
    }
    void TearDown() override {
        platform::Paths::SetAssets(previous_);
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root_ / relative) << text;
    }
    // Each call overwrites T.json, so one test can load several scenes in turn with the same
    // engine.
    std::string Load(const std::string& text) {
        Write("scenes/T.json", text);
        return engine.LoadSceneNow("T");
    }

    Engine engine;
    std::filesystem::path root_;
    std::string previous_;
};

TEST_F(SceneFiles, LoadsObjectsFieldsAndReferences) {
    // B1 refers to B2, which comes later in the file, so its reference cannot be resolved until B2
    // has been created. The part after # picks the component of that type on the target; a path
    // without it gives the object.
    const std::string error = Load(R"({"objects": [
        {"name": "Board", "position": [1, 2, 3], "rotation": [0, 90, 0], "layer": "Ball",
         "children": [
            {"name": "Cap", "active": false},
            {"name": "B1", "components": [{"type": "Bumper", "BoundForce": 25, "Score": 300,
              "Lit": true, "Sound": "Pop", "Offset": [0, 1, 0], "State": 2, "Steps": [1, 2],
              "Cap": "/Board/Cap", "Partner": "/Board/B2#Bumper"}]},
            {"name": "B2", "components": [{"type": "Bumper", "enabled": false}]}
         ]}]})");
    ASSERT_EQ(error, "");
    EXPECT_EQ(engine.ActiveSceneName(), "T");
    GameObject* board = engine.FindByPath("/Board");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->layer(), 9);
    EXPECT_NEAR(board->transform().position().z, 3.0f, 1e-5f);
    auto* b1 = engine.FindByPath("/Board/B1")->GetComponent<Bumper>();
    EXPECT_EQ(b1->BoundForce, 25.0f);
    EXPECT_EQ(b1->Score, 300);
    EXPECT_TRUE(b1->Lit);
    EXPECT_EQ(b1->Sound, "Pop");
    EXPECT_EQ(b1->State, Mode::Busy);
    EXPECT_EQ(b1->Steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(b1->Cap.get(), engine.FindByPath("/Board/Cap"));
    EXPECT_FALSE(b1->Cap->activeSelf());
    EXPECT_EQ(b1->Partner.get(), engine.FindByPath("/Board/B2")->GetComponent<Bumper>());
    EXPECT_FALSE(b1->Partner->enabled());
}

TEST_F(SceneFiles, PrefabInstancesTakeOverridesAndLocalReferences) {
    Write("scenes/prefabs/Bumper.json", R"({"name": "Bumper", "components": [
        {"type": "Bumper", "BoundForce": 12, "Cap": "./Top"}],
        "children": [{"name": "Top", "position": [0, 1, 0]}]})");
    // An instance's component entry is merged into the prefab's component of the same type: Left
    // keeps BoundForce 12 from the prefab and takes Score 500 from the scene. Right changes
    // neither, so its Score stays at the class default of 100. Overrides reach children by name,
    // here the scale of Left's Top.
    const std::string error = Load(R"({"objects": [
        {"prefab": "Bumper", "name": "Left", "position": [-5, 0, 40],
         "components": [{"type": "Bumper", "Score": 500}],
         "overrides": {"Top": {"scale": [2, 2, 2]}}},
        {"prefab": "Bumper", "name": "Right"}]})");
    ASSERT_EQ(error, "");
    auto* left = engine.FindByPath("/Left")->GetComponent<Bumper>();
    auto* right = engine.FindByPath("/Right")->GetComponent<Bumper>();
    EXPECT_EQ(left->BoundForce, 12.0f);
    EXPECT_EQ(left->Score, 500);
    EXPECT_EQ(right->Score, 100);
    // The path ./Top is resolved against each instance, so the two do not share a Cap.
    EXPECT_EQ(left->Cap.get(), engine.FindByPath("/Left/Top"));
    EXPECT_EQ(right->Cap.get(), engine.FindByPath("/Right/Top"));
    EXPECT_EQ(left->Cap->transform().localScale().x, 2.0f);
    EXPECT_EQ(right->Cap->transform().localScale().x, 1.0f);
}

TEST_F(SceneFiles, EnumerationsReadByNameOrByNumber) {
    ASSERT_EQ(Load(R"({"objects": [
        {"name": "ByName", "components": [{"type": "Bumper", "State": "Busy"}]},
        {"name": "ByNumber", "components": [{"type": "Bumper", "State": 2}]},
        {"name": "Unset", "components": [{"type": "Bumper"}]}]})"),
              "");
    EXPECT_EQ(engine.FindByPath("/ByName")->GetComponent<Bumper>()->State, Mode::Busy);
    EXPECT_EQ(engine.FindByPath("/ByNumber")->GetComponent<Bumper>()->State, Mode::Busy);
    EXPECT_EQ(engine.FindByPath("/Unset")->GetComponent<Bumper>()->State, Mode::Idle);
}

TEST_F(SceneFiles, DumpWritesWhatLoadingReads) {
    ASSERT_EQ(Load(R"({"objects": [{"name": "A", "children": [{"name": "Cap"}],
        "position": [0.1, -2.5, 1e-7],
        "components": [{"type": "Bumper", "Score": 7, "Cap": "/A/Cap", "State": 2,
                        "BoundForce": 2.8000000000000003}]}]})"),
              "");
    // The inputs are chosen to differ from the output: 2.8000000000000003 read into a float is the
    // same float as 2.8, so the short form comes out, and State was read as the number 2 but is
    // written as its name.
    const nlohmann::json dump = SceneLoader::Dump(*engine.FindByPath("/A"));
    EXPECT_EQ(dump["components"][0]["type"], "Bumper");
    EXPECT_EQ(dump["components"][0]["Score"], 7);
    EXPECT_EQ(dump["components"][0]["Cap"], "/A/Cap");
    EXPECT_EQ(dump["components"][0]["State"], "Busy");
    // Floats take the fewest digits that read back to the same float.
    EXPECT_EQ(dump["components"][0]["BoundForce"].dump(), "2.8");
    EXPECT_EQ(dump["position"].dump(), "[0.1,-2.5,1e-07]");
    EXPECT_EQ(dump["scale"].dump(), "[1,1,1]");
    // The dump goes back in as a scene of its own, which shows that its names, references and
    // numbers are readable input.
    ASSERT_EQ(Load(nlohmann::json{{"objects", {dump}}}.dump()), "");
    EXPECT_EQ(engine.FindByPath("/A")->GetComponent<Bumper>()->Score, 7);
}

struct BrokenCase {
    // Used as the suffix of the test's name, so it must be unique and hold letters, digits or
    // underscores.
    const char* name;
    const char* scene;
    std::vector<std::string> mustMention;
};

class BrokenScene : public SceneFiles, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenScene, FailsWithOneLineNamingFileObjectAndField) {
    // Every case gets the same prefab files, and a faulty one matters only when the case's scene
    // uses it. In Odd, the children of Top are a number; Loop contains itself; Ping and Pong
    // contain each other. Pooled has its pool below the object that carries the Launcher, which
    // makes that object an ancestor of its own pool.
    Write("scenes/prefabs/Cap.json", R"({"name": "Cap", "children": [{"name": "Top"}]})");
    Write("scenes/prefabs/Odd.json",
          R"({"name": "Odd", "children": [{"name": "Top", "children": 5}]})");
    Write("scenes/prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})");
    Write("scenes/prefabs/Ping.json", R"({"prefab": "Pong"})");
    Write("scenes/prefabs/Pong.json", R"({"name": "Pong", "children": [{"prefab": "Ping"}]})");
    Write("scenes/prefabs/Pooled.json", R"({"name": "Pooled", "children": [{"name": "Pool"}],
        "components": [{"type": "Launcher", "Pool": "./Pool"}]})");
    const std::string error = Load(GetParam().scene);
    ASSERT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    for (const std::string& part : GetParam().mustMention) {
        EXPECT_NE(error.find(part), std::string::npos) << "'" << part << "' missing in: " << error;
    }
    EXPECT_TRUE(engine.RootObjects().empty()) << "a failed load leaves nothing behind";
}

// Several numbers are picked for what narrowing would do to them. Layer 4294967305 is 2^32 + 9,
// which cut to 32 bits is 9, the Ball layer; 1099511627776 is 2^40, which would become 0. 1e39
// fits a double but exceeds the largest float, about 3.4e38, and 1e999 exceeds even a double, so
// parsing itself fails. When a name cannot be read, the error gives the parent's path, as in
// "object under '/A/'". The recursion cases leave the quote after '/L and '/P open, since the path
// may go on below that object.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenScene,
    ::testing::Values(
        BrokenCase{"MalformedJson", R"({"objects": [ {"name": )", {"T.json", "malformed JSON"}},
        BrokenCase{"NoObjects", R"({"things": []})", {"T.json", "objects"}},
        BrokenCase{"UnknownType",
                   R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                   {"T.json", "'/A'", "Nope", "unknown component type"}},
        BrokenCase{
            "UnknownField",
            R"({"objects": [{"name": "A", "components": [{"type": "Bumper", "Bounce": 1}]}]})",
            {"T.json", "'/A'", "Bumper", "'Bounce'", "unknown field"}},
        BrokenCase{"UnknownObjectKey",
                   R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
                   {"'/A'", "'positon'", "unknown field"}},
        BrokenCase{"WrongValueType",
                   R"({"objects": [{"name": "A", "children": [{"name": "B", "components":
                       [{"type": "Bumper", "Score": "many"}]}]}]})",
                   {"'/A/B'", "'Score'", "expected an integer"}},
        BrokenCase{"UnknownEnumName",
                   R"({"objects": [{"name": "A", "components": [{"type": "Bumper",
                       "State": "Bussy"}]}]})",
                   {"'/A'", "'State'", "unknown value \"Bussy\", expected one of Idle, Busy"}},
        BrokenCase{"EnumNumberWithoutName",
                   R"({"objects": [{"name": "A", "components": [{"type": "Bumper",
                       "State": 1}]}]})",
                   {"'/A'", "'State'", "unknown value 1, expected one of Idle, Busy"}},
        BrokenCase{"EnumOfWrongType",
                   R"({"objects": [{"name": "A", "components": [{"type": "Bumper",
                       "State": [2]}]}]})",
                   {"'/A'", "'State'", "expected one of Idle, Busy, got array"}},
        BrokenCase{"WrongVectorSize",
                   R"({"objects": [{"name": "A", "position": [1, 2]}]})",
                   {"'/A'", "'position'", "3 numbers"}},
        BrokenCase{
            "BrokenReference",
            R"({"objects": [{"name": "A", "components": [{"type": "Bumper", "Cap": "/Nowhere"}]}]})",
            {"'/A'", "'Cap'", "/Nowhere", "broken reference"}},
        BrokenCase{"ReferenceToWrongType",
                   R"({"objects": [{"name": "A", "components": [{"type": "Other"},
                       {"type": "Bumper", "Partner": "/A#Other"}]}]})",
                   {"'/A'", "'Partner'", "Other"}},
        BrokenCase{"MissingPrefab",
                   R"({"objects": [{"prefab": "Ghost", "name": "G"}]})",
                   {"'/G'", "Ghost"}},
        BrokenCase{"UnknownLayer",
                   R"({"objects": [{"name": "A", "layer": "Nope"}]})",
                   {"'/A'", "'layer'"}},
        BrokenCase{"LayerThatWrapsToBall",
                   R"({"objects": [{"name": "A", "layer": 4294967305}]})",
                   {"'/A'", "'layer'"}},
        BrokenCase{"NameIsANumber",
                   R"({"objects": [{"name": 5}]})",
                   {"T.json", "object under '/'", "'name'", "expected a text"}},
        BrokenCase{"ChildNameIsAnArray",
                   R"({"objects": [{"name": "A", "children": [{"name": [1]}]}]})",
                   {"object under '/A/'", "'name'"}},
        BrokenCase{"NumberBeyondDouble",
                   R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})",
                   {"T.json", "malformed JSON", "number overflow"}},
        BrokenCase{"PositionBeyondFloat",
                   R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
                   {"'/A'", "'position'", "float"}},
        BrokenCase{"FloatFieldBeyondFloat",
                   R"({"objects": [{"name": "A", "components": [{"type": "Bumper",
                       "BoundForce": -1e39}]}]})",
                   {"'/A'", "'BoundForce'", "float"}},
        BrokenCase{"IntFieldOf2To40",
                   R"({"objects": [{"name": "A", "components": [{"type": "Bumper",
                       "Score": 1099511627776}]}]})",
                   {"'/A'", "'Score'", "int"}},
        BrokenCase{"IntFieldBeyond64Bits",
                   R"({"objects": [{"name": "A", "components": [{"type": "Bumper",
                       "Steps": [1, 99999999999999999999]}]}]})",
                   {"'/A'", "'Steps'", "element 1"}},
        BrokenCase{"ComponentNotAnObject",
                   R"({"objects": [{"name": "A", "components": [5]}]})",
                   {"'/A'", "'components'"}},
        BrokenCase{"PrefabInstanceComponentNotAnObject",
                   R"({"objects": [{"prefab": "Cap", "name": "C", "components": [5]}]})",
                   {"'/C'", "'components'"}},
        BrokenCase{
            "PrefabInstanceComponentsNotAnArray",
            R"({"objects": [{"prefab": "Cap", "name": "C", "components": {"type": "Other"}}]})",
            {"'/C'", "'components'", "array"}},
        BrokenCase{"OverrideNotAnObject",
                   R"({"objects": [{"prefab": "Cap", "name": "C", "overrides": {"Top": 5}}]})",
                   {"'/C'", "'overrides'", "Top"}},
        BrokenCase{"OverriddenChildWithChildrenNotAnArray",
                   R"({"objects": [{"prefab": "Odd", "name": "O",
                       "overrides": {"Top": {"children": [{"name": "More"}]}}}]})",
                   {"'/O'", "Top", "'children'"}},
        BrokenCase{"OverridesNotAnObject",
                   R"({"objects": [{"prefab": "Cap", "name": "C", "overrides": [1]}]})",
                   {"'/C'", "'overrides'"}},
        BrokenCase{"ChildrenNotAnArray",
                   R"({"objects": [{"prefab": "Cap", "name": "C", "children": "Top"}]})",
                   {"'/C'", "'children'"}},
        BrokenCase{"PrefabNameNotAText",
                   R"({"objects": [{"prefab": 7, "name": "C"}]})",
                   {"'/C'", "'prefab'"}},
        BrokenCase{"PrefabIncludesItself",
                   R"({"objects": [{"prefab": "Loop", "name": "L"}]})",
                   {"'/L", "'prefab'", "'Loop' includes itself"}},
        BrokenCase{"PrefabsIncludeEachOther",
                   R"({"objects": [{"prefab": "Ping", "name": "P"}]})",
                   {"'/P", "'prefab'", "includes itself"}},
        BrokenCase{"RequiredReferenceMissing",
                   R"({"objects": [{"name": "A", "components": [{"type": "Launcher"}]}]})",
                   {"T.json", "'/A'", "Launcher", "'Pool'", "required reference is missing"}},
        BrokenCase{
            "RequiredReferenceNull",
            R"({"objects": [{"name": "A", "components": [{"type": "Launcher", "Pool": null}]}]})",
            {"'/A'", "'Pool'", "required"}},
        BrokenCase{"TemplateIsItsPoolsAncestor",
                   R"({"objects": [{"prefab": "Pooled", "name": "P",
                       "components": [{"type": "Launcher", "Shell": "./"}]}]})",
                   {"'/P'", "Launcher", "'Shell'", "reference cycle", "/P/Pool"}},
        BrokenCase{"TemplateIsItsPool",
                   R"({"objects": [{"name": "A", "children": [{"name": "Pool"}],
                       "components": [{"type": "Launcher", "Pool": "/A/Pool", "Shell": "/A/Pool"}]}]})",
                   {"'/A'", "'Shell'", "reference cycle"}}),
    [](const auto& info) { return std::string(info.param.name); });

// {"objects": [{"name": "N", "components": [...payload], "children": [{"name": "N", ...}]}]}
std::string Chain(int depth, const std::string& payload = "") {
    // The payload goes into the JSON text as it is, so it must hold no quotes, backslashes or
    // control characters. Without a payload the components key is left out.
    const std::string components =
        payload.empty() ? ""
                        : R"("components": [{"type": "Bumper", "Sound": ")" + payload + "\"}], ";
    std::string scene = R"({"objects": [)";
    for (int i = 0; i < depth; ++i)
        scene += R"({"name": "N", )" + components + R"("children": [)";
    // Each pass above left one object and one array open, and each pass here closes such a pair.
    // Chain(1) comes out as {"objects": [{"name": "N", "children": []}]}.
    for (int i = 0; i < depth; ++i)
        scene += "]}";
    return scene + "]}";
}

TEST_F(SceneFiles, NestingTheBuildCouldNotFollowIsRefusedAtAnyDepth) {
    ASSERT_EQ(Load(Chain(60)), "");
    EXPECT_NE(engine.FindByPath("/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N"),
              nullptr);
    // 65 is the first depth over the limit of 64. The two large ones must come back as an error
    // too, where code that recursed once per level could run out of stack.
    for (int depth : {65, 10000, 100000}) {
        const std::string error = Load(Chain(depth));
        EXPECT_NE(error.find("T.json"), std::string::npos) << depth;
        EXPECT_NE(error.find("nested deeper than"), std::string::npos) << depth << ": " << error;
        EXPECT_TRUE(engine.RootObjects().empty());
    }
    // A prefab adds its levels to the scene's without nesting the scene file.
    const std::string prefab = Chain(40);
    // Cuts off the 13 characters of {"objects": [ at the front and the closing ]} at the back, 15
    // in all, which leaves the single root object that a prefab file consists of.
    Write("scenes/prefabs/Deep.json", prefab.substr(13, prefab.size() - 15));
    std::string scene = Chain(30);
    // The innermost children array is the only empty one, so [] finds the bottom of the chain.
    // With the prefab there, 30 + 40 = 70 levels exceed 64, although neither file does so alone.
    scene.replace(scene.find("[]"), 2, R"([{"prefab": "Deep"}])");
    const std::string error = Load(scene);
    EXPECT_NE(error.find("objects nested deeper than 64 levels"), std::string::npos) << error;
}

#if defined(__SANITIZE_ADDRESS__)
// Atomic because the hooks run in whichever thread allocates or frees. The total need not start at
// the true heap size, since the measurement uses differences.
std::atomic<long long> gLiveBytes{0};
std::atomic<long long> gPeakBytes{0};

void OnMalloc(const volatile void*, size_t size) {
    const long long live = gLiveBytes += static_cast<long long>(size);
    // Raises the peak without a lock. When the exchange fails, peak is reloaded with the stored
    // value and the comparison repeats: with live at 500 and a stored peak of 300, another thread
    // that writes 600 first makes the loop end and leaves 600.
    long long peak = gPeakBytes.load();
    while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live)) {
    }
}

void OnFree(const volatile void* pointer) {
    gLiveBytes -= static_cast<long long>(__sanitizer_get_allocated_size(pointer));
}
#endif

// Peak heap use while loading a chain of objects that each carry a 4 KB text: twice the
// depth is twice the scene, and must not be four times the memory (a copy of the rest of the
// tree at every level).
TEST_F(SceneFiles, LoadingMemoryGrowsWithTheSceneNotItsSquare) {
#if defined(__SANITIZE_ADDRESS__)
    const std::string payload(4096, 'x');
    __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
    auto peakOfLoad = [&](int depth) {
        Write("scenes/T.json", Chain(depth, payload));
        // The previous measurement's objects are destroyed and freed by a frame before the
        // baseline is read. Otherwise the 60-level load would start with the 30-level scene in its
        // baseline, and releasing that scene during the load could hide part of the peak.
        for (GameObject* root : engine.RootObjects())
            engine.Destroy(root);
        engine.Frame(0.0f);
        const long long before = gLiveBytes.load();
        gPeakBytes = before;
        const std::string error = engine.LoadSceneNow("T");
        const long long peak = gPeakBytes.load() - before;
        EXPECT_EQ(error, "");
        return peak;
    };
    const long long shallow = peakOfLoad(30);
    const long long deep = peakOfLoad(60);
    // Linear growth gives about twice the shallow peak and quadratic growth about four times, so a
    // factor of three separates them. The second bound is 60 * 4,096 * 16 = 3,932,160 bytes.
    EXPECT_LT(deep, shallow * 3) << "30 levels: " << shallow << " bytes, 60 levels: " << deep;
    EXPECT_LT(deep, 60LL * 4096 * 16) << "about 16 times the texts it holds at most";
    __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
#else
    GTEST_SKIP() << "counts allocations through the address sanitizer";
#endif
}

// A prefab of 1,000 objects: a scene a few hundred bytes long that instantiates it often.
TEST_F(SceneFiles, ShortFileThatMultipliesAPrefabIsRefusedPastTheObjectLimit) {
    nlohmann::json wide = {{"name", "Wide"}, {"children", nlohmann::json::array()}};
    for (int i = 1; i < 1000; ++i)
        wide["children"].push_back({{"name", "C" + std::to_string(i)}});
    Write("scenes/prefabs/Wide.json", wide.dump());
    auto instances = [](int count) {
        nlohmann::json scene = {{"objects", nlohmann::json::array()}};
        for (int i = 0; i < count; ++i)
            scene["objects"].push_back({{"prefab", "Wide"}, {"name", "W" + std::to_string(i)}});
        return scene.dump();
    };
    // The limit is met by the first object of the 21st instance.
    const std::string error = Load(instances(21));
    // Each instance is a root with 999 children. W0 to W19 therefore make 20 * 1,000 = 20,000
    // objects, which is still within the limit, so the root of W20 is number 20,001 and the one
    // named.
    EXPECT_NE(error.find("T.json: object '/W20'"), std::string::npos) << error;
    EXPECT_NE(error.find("more than 20000 objects in one scene"), std::string::npos) << error;
    EXPECT_TRUE(engine.RootObjects().empty());
}

TEST_F(SceneFiles, MissingSceneFileNamesThePath) {
    const std::string error = engine.LoadSceneNow("Absent");
    EXPECT_NE(error.find("Absent.json"), std::string::npos) << error;
}

}  // namespace
