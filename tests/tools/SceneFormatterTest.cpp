/*
 * Feeds small scene and prefab texts to the SceneFormatter and compares what comes back, either as
 * exact text or as parsed JSON. The rules checked are that enum numbers become names, floats are
 * written in their short form, and values equal to a default are left out unless they may be
 * replacing a prefab's value. The parameterized part checks that a broken file throws a
 * SceneFormatError whose message leads to the place of the mistake.
 */
#include <gtest/gtest.h>

#include "SceneFormatter.h"
#include "app/ComponentCatalog.h"

namespace {

class SceneFormatterTest : public ::testing::Test {
protected:
    // Registers the component types before the formatter meets them; an unregistered type is
    // reported as an error.
    void SetUp() override { RegisterAllComponents(); }
};

TEST_F(SceneFormatterTest, WritesNamesShortFloatsAndLeavesDefaultsOut) {
    // The input mixes values to drop with values to rewrite. Active, layer, rotation, scale, the
    // empty child list, enabled and the radius of 0.5 equal their defaults and vanish. Shape 2
    // becomes "Cylinder", the third name counted from 0, and 1.2000000476837158 is what the float
    // 1.2 looks like as a double, so it shrinks to 1.2.
    const std::string formatted = SceneFormatter::Format(R"({"objects": [
        {"name": "Cap", "active": true, "layer": 0, "position": [0, 2.8000000000000003, 0],
         "rotation": [0, 0, 0], "scale": [1, 1, 1], "children": [],
         "components": [{"type": "MeshRenderer", "enabled": true, "shape": 2,
                         "radius": 0.5, "height": 1.2000000476837158}]}]})");
    EXPECT_EQ(formatted, R"({
  "objects": [
    {
      "name": "Cap",
      "position": [0, 2.8, 0],
      "components": [
        {
          "type": "MeshRenderer",
          "shape": "Cylinder",
          "height": 1.2
        }
      ]
    }
  ]
}
)");
    // Formatted text must be a fixed point: names and short numbers read back to the same values
    // and are written the same way.
    EXPECT_EQ(SceneFormatter::Format(formatted), formatted);
}

TEST_F(SceneFormatterTest, KeepsDefaultsThatReplaceAPrefabsValues) {
    const std::string formatted = SceneFormatter::Format(R"({"objects": [
        {"prefab": "Bumper", "name": "B", "position": [0, 0, 0], "active": true,
         "components": [{"type": "Poll", "Score": 100, "enabled": true}],
         "overrides": {"Base": {"scale": [1, 1, 1],
                                "children": [{"name": "Extra", "scale": [1, 1, 1]}]}},
         "children": [{"name": "Own", "position": [0, 0, 0]}]}]})");
    const nlohmann::json file = nlohmann::json::parse(formatted);
    const nlohmann::json& bumper = file["objects"][0];
    // On a prefab instance a position of zero may move the object away from the prefab's own
    // position, so dropping it could change the scene.
    EXPECT_EQ(bumper["position"], nlohmann::json({0, 0, 0}));
    EXPECT_EQ(bumper["active"], true);
    EXPECT_EQ(bumper["components"][0],
              nlohmann::json({{"type", "Poll"}, {"enabled", true}, {"Score", 100}}));
    EXPECT_EQ(bumper["overrides"]["Base"]["scale"], nlohmann::json({1, 1, 1}));
    // Children are built as written, so their defaults can go.
    EXPECT_FALSE(bumper["overrides"]["Base"]["children"][0].contains("scale"));
    EXPECT_FALSE(bumper["children"][0].contains("position"));
}

TEST_F(SceneFormatterTest, StructFieldsLoseTheKeysThatReadBackAsDefaults) {
    const nlohmann::json file = nlohmann::json::parse(SceneFormatter::Format(R"({"name": "C",
        "components": [{"type": "BoxCollider", "material": {"bounciness": 0.6, "friction": 0.6}},
                       {"type": "SphereCollider", "material": {"bounciness": 0, "friction": 0.6}}]})"));
    // Friction 0.6 and bounciness 0 are the defaults: the first material keeps only its
    // bounciness, and the second has nothing left, so the whole key goes.
    EXPECT_EQ(file["components"][0]["material"], nlohmann::json({{"bounciness", 0.6}}));
    EXPECT_FALSE(file["components"][1].contains("material"));
}

struct BrokenCase {
    const char* name;
    const char* file;
    const char* message;  // the error's start
};

// Combines the fixture, for its registration of components, with the parameter interface that
// TEST_P needs.
class BrokenFiles : public SceneFormatterTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFiles, FailWithOneLineNamingObjectAndField) {
    try {
        SceneFormatter::Format(GetParam().file);
        FAIL() << "formatted a broken file";
    } catch (const SceneFormatError& e) {
        // Only the start is compared, because the malformed case ends in further detail that the
        // table leaves open.
        EXPECT_EQ(std::string(e.what()).substr(0, std::string(GetParam().message).size()),
                  GetParam().message);
    }
}

// Object paths run from the root down, so a mistake in child B of A is reported at '/A/B'. The
// file with a name but no "objects" list is a single object, reported as '/P'. Each case's name
// becomes the suffix of its test.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFiles,
    ::testing::Values(
        BrokenCase{"UnknownEnumName",
                   R"({"objects": [{"name": "A", "children": [{"name": "B", "components":
                       [{"type": "MeshRenderer", "shape": "Cylnder"}]}]}]})",
                   "object '/A/B' component 'MeshRenderer' field 'shape': unknown value "
                   "\"Cylnder\", expected one of Box, Sphere, Cylinder, Capsule, Torus, Extrude"},
        BrokenCase{"UnknownField",
                   R"({"objects": [{"name": "A", "components": [{"type": "Poll", "Scor": 1}]}]})",
                   "object '/A' component 'Poll' field 'Scor': unknown field"},
        BrokenCase{"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "X"}]}]})",
                   "object '/A' component 'X': unknown component type"},
        BrokenCase{"UnknownObjectKey", R"({"name": "P", "positon": [0, 0, 0]})",
                   "object '/P' field 'positon': unknown field"},
        BrokenCase{"Malformed", R"({"objects": [)", "file: malformed JSON: "}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

}  // namespace
