/*
 * Checks how physics settings are read from JSON: the project's own file, a full document, a table
 * of broken ones and a path that does not exist. LoadJson and LoadFile answer with an error text,
 * empty on success, so the tests search that text. Broken input is loaded over default settings,
 * which must come through unchanged.
 */
#include <gtest/gtest.h>

#include "platform/core/Layers.h"
#include "platform/core/Paths.h"
#include "platform/physics/PhysicsSettings.h"

namespace platform {
namespace {

TEST(PhysicsSettingsTest, ProjectFileNamesBallLayerNineAndLoadsCleanly) {
    PhysicsSettings settings;
    EXPECT_EQ(settings.LoadFile(Paths::Asset(PhysicsSettings::kProjectFile)), "");
    EXPECT_EQ(settings.layerNames[Layers::kBall], "Ball");
    EXPECT_GT(settings.fixedStepRate, 0);
}

TEST(PhysicsSettingsTest, ReadsGravityRateLayersAndIgnoredPairs) {
    PhysicsSettings settings;
    nlohmann::json layers = nlohmann::json::array();
    for (int i = 0; i < Layers::kCount; ++i)
        layers.push_back("");
    layers[0] = "Default";
    layers[9] = "Ball";
    layers[31] = "Ghost";
    // A pair may give layer names or numbers: "Ball" with "Ghost" means 9 with 31, and {0, 0}
    // stops layer 0 from hitting itself.
    const auto json = nlohmann::json{{"gravity", {0, -10, -4}},
                                     {"fixedStepRate", 300},
                                     {"layers", layers},
                                     {"ignoredCollisions", {{"Ball", "Ghost"}, {0, 0}}}};
    ASSERT_EQ(settings.LoadJson(json), "");
    EXPECT_EQ(settings.gravity, Vector3(0, -10, -4));
    EXPECT_FLOAT_EQ(settings.fixedDeltaTime(), 1.0f / 300.0f);
    EXPECT_EQ(settings.layerNames[31], "Ghost");
    // One listed pair counts in both orders, and pairs that are not listed still collide.
    EXPECT_FALSE(settings.LayersCollide(9, 31));
    EXPECT_FALSE(settings.LayersCollide(31, 9));
    EXPECT_FALSE(settings.LayersCollide(0, 0));
    EXPECT_TRUE(settings.LayersCollide(9, 0));
    EXPECT_TRUE(settings.LayersCollide(31, 31));
    EXPECT_EQ(settings.CollisionMask(9) & (1u << 31), 0u);
}

struct BadSettings {
    const char* name;
    nlohmann::json json;
    const char* mentions;
};

class BadPhysicsSettingsTest : public ::testing::TestWithParam<BadSettings> {};

// Some cases pair the bad field with a good one, such as a gravity of {0, 1, 0} beside an unknown
// layer. A loader that stored fields as it read them would leave that value behind.
TEST_P(BadPhysicsSettingsTest, IsRejectedWithAReasonAndChangesNothing) {
    PhysicsSettings settings;
    const Vector3 before = settings.gravity;
    const std::string error = settings.LoadJson(GetParam().json);
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
    EXPECT_EQ(settings.gravity, before);
    EXPECT_TRUE(settings.LayersCollide(9, 9));
}

// The list has full length, so with index 8 only Ball's place is wrong, not the count.
nlohmann::json LayersWithBallAt(int index) {
    nlohmann::json layers = nlohmann::json::array();
    for (int i = 0; i < Layers::kCount; ++i)
        layers.push_back(i == index ? "Ball" : "");
    return layers;
}

// The explicit array calls matter: nlohmann reads a braced list of string-led pairs as an object,
// so {{"Ball", "Nope"}} would become a key with a value.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPhysicsSettingsTest,
    ::testing::Values(
        BadSettings{
            "ShortGravity", {{"gravity", {0, -9}}, {"ignoredCollisions", {{9, 9}}}}, "gravity"},
        BadSettings{"ZeroRate", {{"fixedStepRate", 0}}, "fixedStepRate"},
        BadSettings{"UnknownKey", {{"gravty", {0, 0, 0}}}, "gravty"},
        BadSettings{"BallNotNine", {{"layers", LayersWithBallAt(8)}}, "layer 9"},
        BadSettings{"TooFewLayers", {{"layers", {"Default"}}}, "32"},
        BadSettings{"UnknownLayerInPair",
                    {{"gravity", {0, 1, 0}},
                     {"ignoredCollisions",
                      nlohmann::json::array({nlohmann::json::array({"Ball", "Nope"})})}},
                    "Nope"},
        BadSettings{
            "NotAPair",
            {{"ignoredCollisions", nlohmann::json::array({nlohmann::json::array({"Ball"})})}},
            "pairs"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsSettingsTest, MissingFileIsAnErrorNamingIt) {
    PhysicsSettings settings;
    EXPECT_NE(settings.LoadFile("/nonexistent/physics.json").find("/nonexistent/physics.json"),
              std::string::npos);
}

}  // namespace
}  // namespace platform
