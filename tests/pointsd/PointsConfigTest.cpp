/*
 * Writes small JSON files into a temporary directory and checks what the pointsd configuration
 * loader makes of them. The loader reports through its return value: an empty string means
 * success, otherwise a one-line error, while the values go into the config passed by reference.
 * One test checks accepted values and untouched defaults, one runs a table of refused values, and
 * one covers a file that does not exist. The cases share nothing, since gtest builds a new
 * fixture, and with it a new directory, for each test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestHttpsServer.h"
#include "pointsd/PointsConfig.h"

namespace {

using pointsd::PointsConfig;

class PointsConfigTest : public ::testing::Test {
protected:
    // The stream is a temporary, so it is flushed and closed at the end of its statement, before
    // the loader opens the same path. Each call replaces the previous text, which lets one test
    // run many cases.
    std::string Load(const std::string& text, PointsConfig& config) {
        std::ofstream(path) << text;
        return PointsConfig::Load(path, config);
    }

    // Must stay declared before path: members are initialised in declaration order, and path is
    // built from this directory.
    testing_support::TempDir dir;
    std::string path = dir.File("pointsd.json");
};

TEST_F(PointsConfigTest, ReadsEveryFieldAndKeepsDefaultsForAbsentOnes) {
    PointsConfig config;
    // Several values sit right on a bound that the refusal table tests from the other side: hour
    // 23 passes and 24 does not, 8 KiB passes and 7 does not, and a per-address cap equal to
    // max_connections (100 and 100) passes while 11 of 10 does not.
    ASSERT_EQ(Load(R"({"game_slug": "other-game_2", "threads": 8, "max_body_bytes": 1048576,
                       "request_head_seconds": 0.25, "max_connections": 100,
                       "max_connections_per_address": 100, "get_id_per_minute": 5,
                       "get_ott_burst": 7, "day_start_hours": 23, "day_start_minutes": 59,
                       "public_url": "https://points.example", "account_email_burst": 2,
                       "session_lifetime_seconds": 3600, "password_memory_kib": 8,
                       "achievements": [{"id": -5, "daily_limit": 0, "total_limit": 2,
                                         "points": 25}]})",
                   config),
              "");
    EXPECT_EQ(config.gameSlug, "other-game_2");
    EXPECT_EQ(config.threads, 8);
    EXPECT_EQ(config.maxBodyBytes, 1048576u);
    EXPECT_DOUBLE_EQ(config.requestHeadSeconds, 0.25);
    EXPECT_EQ(config.maxConnectionsPerAddress, 100);
    EXPECT_EQ(config.getIdLimit.perMinute, 5);
    // Only the per-minute half of this limit was in the file. Comparing with a fresh PointsConfig,
    // not a literal, keeps the test valid when a default changes.
    EXPECT_EQ(config.getIdLimit.burst, PointsConfig{}.getIdLimit.burst);
    EXPECT_EQ(config.getOttLimit.burst, 7);
    ASSERT_EQ(config.achievements.size(), 1u);
    EXPECT_EQ(config.achievements[0].totalLimit, 2);
    EXPECT_EQ(config.achievements[0].points, 25);
    EXPECT_EQ(config.accountEmailLimit.burst, 2);
    EXPECT_EQ(config.accountAddressLimit.burst, PointsConfig{}.accountAddressLimit.burst);
    EXPECT_EQ(config.sessionLifetimeSeconds, 3600);
    EXPECT_EQ(config.passwordMemoryKib, 8);
    EXPECT_EQ(config.passwordOpsLimit, PointsConfig{}.passwordOpsLimit);
    EXPECT_EQ(config.signInLifetimeSeconds, PointsConfig{}.signInLifetimeSeconds);
}

TEST_F(PointsConfigTest, RefusesBadValuesWithOneLineNamingTheFileAndField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // Field is the text expected right after the path and a colon. The large numbers guard against
    // narrowing: 1099511627776 is 2^40, whose low 32 bits are zero, and 18446744073709551615 is
    // the largest unsigned 64-bit value. Entries of a list are named by zero-based index, so the
    // second of two equal ids is reported as achievements[1].id.
    const Case cases[] = {
        {R"({"threads": 0})", "threads"},
        {R"({"threads": -1})", "threads"},
        {R"({"threads": 100000})", "threads"},
        {R"({"threads": 2.5})", "threads"},
        {R"({"threads": "8"})", "threads"},
        {R"({"max_body_bytes": -1})", "max_body_bytes"},
        {R"({"max_body_bytes": 0})", "max_body_bytes"},
        {R"({"max_body_bytes": 18446744073709551615})", "max_body_bytes"},
        {R"({"max_body_bytes": 1099511627776})", "max_body_bytes"},
        {R"({"game_id": 1099511627776})", "game_id"},
        {R"({"public_version": true})", "public_version"},
        {R"({"day_start_hours": 24})", "day_start_hours"},
        {R"({"day_start_minutes": -1})", "day_start_minutes"},
        {R"({"sign_in_lifetime_seconds": 0})", "sign_in_lifetime_seconds"},
        {R"({"request_head_seconds": 0})", "request_head_seconds"},
        {R"({"request_head_seconds": 1e300})", "request_head_seconds"},
        {R"({"max_connections": 0})", "max_connections"},
        {R"({"max_connections": 10, "max_connections_per_address": 11})",
         "max_connections_per_address"},
        {R"({"get_id_per_minute": 0})", "get_id_per_minute"},
        {R"({"get_ott_burst": -3})", "get_ott_burst"},
        {R"({"game_slug": ""})", "game_slug"},
        {R"({"game_slug": "a/b"})", "game_slug"},
        {R"({"game_slug": 5})", "game_slug"},
        {R"({"public_url": "ftp://x"})", "public_url"},
        {R"({"achievements": {"id": 1}})", "achievements"},
        {R"({"achievements": [5]})", "achievements[0]"},
        {R"({"achievements": [{"daily_limit": 1}]})", "achievements[0].id"},
        {R"({"achievements": [{"id": 1}, {"id": 2, "daily_limit": "x"}]})",
         "achievements[1].daily_limit"},
        {R"({"achievements": [{"id": 1}, {"id": 1}]})", "achievements[1].id"},
        {R"({"achievements": [{"id": 1, "total_limit": -1}]})", "achievements[0].total_limit"},
        {R"({"achievements": [{"id": 1, "points": -1}]})", "achievements[0].points"},
        {R"({"account_address_per_minute": 0})", "account_address_per_minute"},
        {R"({"session_lifetime_seconds": 59})", "session_lifetime_seconds"},
        {R"({"password_ops_limit": 0})", "password_ops_limit"},
        {R"({"password_memory_kib": 7})", "password_memory_kib"},
        {R"([1, 2])", ""},
        {R"({"threads": 8,)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        PointsConfig config;
        // A marker value: if it is still 3 after the refusal, the loader did not write this field
        // before failing.
        config.threads = 3;
        std::string error = Load(c.text, config);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test. For the array document the field is empty and just the path and colon
        // are compared.
        EXPECT_EQ(error.rfind(path + ": " + c.field, 0), 0u) << c.text << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(config.threads, 3) << "a refused file changes nothing: " << c.text;
    }
}

TEST_F(PointsConfigTest, AMissingFileIsNamed) {
    PointsConfig config;
    // This message has its own form, with the path at the end instead of in front.
    EXPECT_EQ(PointsConfig::Load(dir.File("absent.json"), config),
              "cannot read " + dir.File("absent.json"));
}

}  // namespace
