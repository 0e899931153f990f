/*
 * Loads scene JSON through SceneLoader and checks that physics fields reach the live components,
 * survive copying an object, and are refused with a telling error when wrong. The loading and
 * copying tests share one scene, kTable, while the rejection test builds a small scene from each
 * bad field. Component types are registered before the first load because scenes name them by
 * string.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RegisterPhysicsComponents.h"

namespace platform::testing {
namespace {

class SceneFieldsTest : public PhysicsFixture {
protected:
    SceneFieldsTest() { RegisterPhysicsComponents(); }
    // Returns the loader's error text, empty on success. "test.json" is only a label here; the
    // objects come from memory.
    std::string Load(const nlohmann::json& objects) {
        return SceneLoader(engine).LoadJson({{"objects", objects}}, "test.json");
    }
};

// The ball is kinematic, so the flipper's hinge can hang on it without pushing it away. The hinge
// refers to it by object path and component type.
const nlohmann::json kTable = nlohmann::json::parse(R"([
  {"name": "Ball", "layer": "Ball", "position": [0, 5, 0], "scale": [2, 2, 2],
   "components": [
     {"type": "SphereCollider", "radius": 1, "center": [0, 0.5, 0],
      "material": {"bounciness": 0.5, "friction": 0.1}},
     {"type": "Rigidbody", "mass": 2, "drag": 0.1, "angularDrag": 0.2, "useGravity": false,
      "isKinematic": true, "collisionDetectionMode": 2}]},
  {"name": "Flipper",
   "components": [
     {"type": "BoxCollider", "size": [7, 2, 1], "center": [3.5, 0, 0], "isTrigger": false},
     {"type": "Rigidbody"},
     {"type": "HingeJoint", "connectedBody": "/Ball#Rigidbody", "anchor": [0.5, 0, 0],
      "axis": [0, 1, 0], "useSpring": true,
      "spring": {"spring": 100000, "damper": 10, "targetPosition": 45},
      "useLimits": true, "limits": {"min": 0, "max": 45}}]},
  {"name": "Post",
   "components": [{"type": "CylinderCollider", "radius": 0.5, "height": 3, "direction": 2,
                   "isTrigger": true}]}
])");

TEST_F(SceneFieldsTest, EveryFieldLoadsFromSceneFiles) {
    ASSERT_EQ(Load(kTable), "");
    GameObject* ball = engine.Find("Ball");
    auto* sphere = ball->GetComponent<SphereCollider>();
    // Reads back as written, 1, although the object's scale is 2: the getter gives the unscaled
    // value.
    EXPECT_EQ(sphere->radius(), 1.0f);
    EXPECT_EQ(sphere->center(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(sphere->material().bounciness, 0.5f);
    EXPECT_EQ(sphere->material().friction, 0.1f);
    auto* body = ball->GetComponent<Rigidbody>();
    EXPECT_EQ(body->mass(), 2.0f);
    EXPECT_EQ(body->drag(), 0.1f);
    EXPECT_EQ(body->angularDrag(), 0.2f);
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(body->isKinematic());
    // Scene files store the mode as a number; 2 is ContinuousDynamic.
    EXPECT_EQ(body->collisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);

    auto* hinge = engine.Find("Flipper")->GetComponent<HingeJoint>();
    // Compares pointers: the reference must lead to the loaded ball's own body, not to an equal
    // one.
    EXPECT_EQ(hinge->connectedBody.get(), body);
    EXPECT_EQ(hinge->anchor, Vector3(0.5f, 0, 0));
    EXPECT_EQ(hinge->axis, Vector3(0, 1, 0));
    EXPECT_TRUE(hinge->useSpring);
    EXPECT_EQ(hinge->spring.spring, 100000.0f);
    EXPECT_EQ(hinge->spring.damper, 10.0f);
    EXPECT_EQ(hinge->spring.targetPosition, 45.0f);
    EXPECT_TRUE(hinge->useLimits);
    EXPECT_EQ(hinge->limits.max, 45.0f);
    auto* box = engine.Find("Flipper")->GetComponent<BoxCollider>();
    EXPECT_EQ(box->size(), Vector3(7, 2, 1));

    auto* post = engine.Find("Post")->GetComponent<CylinderCollider>();
    EXPECT_EQ(post->height(), 3.0f);
    EXPECT_EQ(post->direction(), 2);
    EXPECT_TRUE(post->isTrigger());

    // The loaded table simulates: the flipper swings to its upper limit.
    Seconds(0.5f);
    // The spring's target and the upper limit are both 45 degrees, and half a second is 120 steps.
    // One degree is allowed for solver error.
    EXPECT_NEAR(hinge->angle(), 45.0f, 1.0f);
}

TEST_F(SceneFieldsTest, CopiesKeepThePhysicsFields) {
    ASSERT_EQ(Load(kTable), "");
    GameObject* copy = Instantiate(*engine.Find("Ball"));
    EXPECT_EQ(copy->GetComponent<SphereCollider>()->material().bounciness, 0.5f);
    EXPECT_EQ(copy->GetComponent<Rigidbody>()->mass(), 2.0f);
    EXPECT_TRUE(copy->GetComponent<Rigidbody>()->isKinematic());
}

// `field` is both the key written into the scene and the text the error must contain, so a bad key
// inside a material is still reported under "material".
struct BadField {
    const char* name;
    const char* component;
    const char* field;
    nlohmann::json value;
};

// The base is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class BadFieldTest : public SceneFieldsTest, public ::testing::WithParamInterface<BadField> {};

// The scene has one object whose component carries just the field under test. After the refusal,
// no half-built "Thing" may remain in the engine.
TEST_P(BadFieldTest, IsRejectedNamingTheField) {
    const BadField& c = GetParam();
    const nlohmann::json objects = {
        {{"name", "Thing"}, {"components", {{{"type", c.component}, {c.field, c.value}}}}}};
    const std::string error = Load(objects);
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
    EXPECT_EQ(engine.Find("Thing"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFieldTest,
    ::testing::Values(BadField{"UnknownMaterialKey", "BoxCollider", "material", {{"bounce", 1}}},
                      BadField{
                          "NegativeBounciness", "BoxCollider", "material", {{"bounciness", -1}}},
                      BadField{"MaterialNotAnObject", "SphereCollider", "material", 0.5},
                      BadField{"LimitsReversed", "HingeJoint", "limits", {{"min", 10}, {"max", 0}}},
                      BadField{"SpringNotANumber", "HingeJoint", "spring", {{"spring", "hard"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::testing
