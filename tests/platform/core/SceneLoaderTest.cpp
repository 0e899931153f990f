#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneLoader.h"

using platform::Engine;
using platform::GameObject;
using platform::Ref;
using platform::SceneLoader;

namespace {

enum class Mode { Idle = 0, Busy = 2 };

class Bumper : public platform::Component {
public:
    float BoundForce = 10.0f;
    int Score = 100;
    bool Lit = false;
    std::string Sound = "Bumper";
    platform::Vector3 Offset{0.0f};
    Mode State = Mode::Idle;
    std::vector<int> Steps;
    Ref<GameObject> Cap;
    Ref<Bumper> Partner;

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

class Other : public platform::Component {};

// Writes a temporary assets folder with scene and prefab files for one test.
class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ComponentRegistry::Register<Bumper>("Bumper");
        platform::ComponentRegistry::Register<Other>("Other");
        root_ = std::filesystem::temp_directory_path() /
                ("pinball-scenes-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_ / "scenes/prefabs");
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
    std::string Load(const std::string& text) {
        Write("scenes/T.json", text);
        return engine.LoadSceneNow("T");
    }

    Engine engine;
    std::filesystem::path root_;
    std::string previous_;
};

TEST_F(SceneFiles, LoadsObjectsFieldsAndReferences) {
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
    EXPECT_EQ(left->Cap.get(), engine.FindByPath("/Left/Top"));
    EXPECT_EQ(right->Cap.get(), engine.FindByPath("/Right/Top"));
    EXPECT_EQ(left->Cap->transform().localScale().x, 2.0f);
    EXPECT_EQ(right->Cap->transform().localScale().x, 1.0f);
}

TEST_F(SceneFiles, DumpWritesWhatLoadingReads) {
    ASSERT_EQ(Load(R"({"objects": [{"name": "A", "children": [{"name": "Cap"}],
        "components": [{"type": "Bumper", "Score": 7, "Cap": "/A/Cap"}]}]})"),
              "");
    const nlohmann::json dump = SceneLoader::Dump(*engine.FindByPath("/A"));
    EXPECT_EQ(dump["components"][0]["type"], "Bumper");
    EXPECT_EQ(dump["components"][0]["Score"], 7);
    EXPECT_EQ(dump["components"][0]["Cap"], "/A/Cap");
    ASSERT_EQ(Load(nlohmann::json{{"objects", {dump}}}.dump()), "");
    EXPECT_EQ(engine.FindByPath("/A")->GetComponent<Bumper>()->Score, 7);
}

struct BrokenCase {
    const char* name;
    const char* scene;
    std::vector<std::string> mustMention;
};

class BrokenScene : public SceneFiles, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenScene, FailsWithOneLineNamingFileObjectAndField) {
    const std::string error = Load(GetParam().scene);
    ASSERT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    for (const std::string& part : GetParam().mustMention) {
        EXPECT_NE(error.find(part), std::string::npos) << "'" << part << "' missing in: " << error;
    }
    EXPECT_TRUE(engine.RootObjects().empty()) << "a failed load leaves nothing behind";
}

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
                   {"'/A'", "'layer'"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFiles, MissingSceneFileNamesThePath) {
    const std::string error = engine.LoadSceneNow("Absent");
    EXPECT_NE(error.find("Absent.json"), std::string::npos) << error;
}

}  // namespace
