/*
 * Checks how AdsConfig reads its settings: the project's own file loads, keys that are absent keep
 * their values, and bad input is refused as a whole. LoadFile and LoadJson report problems as a
 * text, and an empty one means success. The error cases are a table of JSON snippets run through
 * one parameterised test.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/ads/AdsConfig.h"
#include "platform/core/Paths.h"

namespace platform {
namespace {

TEST(AdsConfig, ProjectFileLoadsWithoutError) {
    AdsConfig config;
    EXPECT_EQ(config.LoadFile(Paths::Asset(AdsConfig::kProjectFile)), "");
}

// Loading writes over an existing config key by key: a section may be given in part, like
// rewardedVideo here, or be left out, like interstitial.
TEST(AdsConfig, AbsentKeysKeepTheirValues) {
    AdsConfig config;
    ASSERT_EQ(config.LoadJson(nlohmann::json::parse(
                  R"({"rewardedVideo": {"fillRate": 0.25, "forceShowFailure": true},
                      "analytics": {"dependencyStatus": "UnavailableMissing"}})")),
              "");
    EXPECT_FLOAT_EQ(config.rewardedVideo.fillRate, 0.25f);
    EXPECT_TRUE(config.rewardedVideo.forceShowFailure);
    EXPECT_FLOAT_EQ(config.rewardedVideo.videoSeconds, RewardedVideoSettings{}.videoSeconds);
    EXPECT_FLOAT_EQ(config.interstitial.fillRate, 1.0f);
    EXPECT_EQ(config.analytics.dependencyStatus, DependencyStatus::UnavailableMissing);
}

// One rejected input: a name for the test, the JSON, and a piece of text that the error must
// contain so that a user can find the faulty key or value.
struct BadCase {
    const char* name;
    const char* json;
    const char* mentions;
};

// GoogleTest finds this function through the namespace of BadCase and uses it to print the
// parameter; without it a failure would show the struct's raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class AdsConfigErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(AdsConfigErrors, NameTheKeyAndChangeNothing) {
    AdsConfig config;
    // A value set beforehand, different from the 0.1 in several cases. There a valid fillRate
    // stands next to the faulty entry, so still finding 0.5 shows that nothing is applied when any
    // part is refused.
    config.rewardedVideo.fillRate = 0.5f;
    const std::string error = config.LoadJson(nlohmann::json::parse(GetParam().json));
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
    EXPECT_FLOAT_EQ(config.rewardedVideo.fillRate, 0.5f);
}

// The names become part of the test names, where GoogleTest accepts no spaces or punctuation and
// no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdsConfigErrors,
    ::testing::Values(
        BadCase{"FillRateAboveOne",
                R"({"rewardedVideo": {"fillRate": 0.1}, "interstitial": {"fillRate": 1.5}})",
                "interstitial.fillRate"},
        BadCase{"NegativeDelay", R"({"rewardedVideo": {"fillRate": 0.1, "loadDelaySeconds": -1}})",
                "rewardedVideo.loadDelaySeconds"},
        BadCase{"MisspeltKey", R"({"rewardedVideo": {"fillRate": 0.1, "videoSecs": 3}})",
                "videoSecs"},
        BadCase{"UnknownSection", R"({"banner": {}})", "banner"},
        BadCase{"WrongType", R"({"interstitial": {"forceLoadFailure": "yes"}})",
                "interstitial.forceLoadFailure"},
        BadCase{"UnknownStatus", R"({"analytics": {"dependencyStatus": "Maybe"}})", "Maybe"},
        BadCase{"EventsFileOutsideDataFolder", R"({"analytics": {"eventsFile": "../x.jsonl"}})",
                "analytics.eventsFile"},
        BadCase{"ZeroErrorLimit", R"({"interstitial": {"errorLimit": 0}})",
                "interstitial.errorLimit"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
