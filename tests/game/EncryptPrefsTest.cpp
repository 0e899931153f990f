/*
 * Checks a wrapper that stores a value in PlayerPrefs beside two companion entries, a digest under
 * "_encryption_check" and a key index under "_used_key". Tests write through Util or EncryptPrefs,
 * change the raw entries through PlayerPrefs, and read back through the wrapper. A read whose
 * entries do not agree gives the default.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "game/EncryptPrefs.h"
#include "game/Util.h"
#include "platform/core/Paths.h"
#include "platform/prefs/PlayerPrefs.h"

using platform::PlayerPrefs;

namespace {

class EncryptPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An in-memory store keeps the tests away from saved preferences; the key set is then
        // prepared before any value is written or read.
        PlayerPrefs::OpenInMemory();
        Util::SetEncryptBase();
    }
};

TEST_F(EncryptPrefsTest, KeySetComesFromTheAssetsConfig) {
    EXPECT_TRUE(EncryptPrefs::HasKeys());
}

TEST_F(EncryptPrefsTest, RoundTripsAndRejectsHandEdits) {
    Util::SaveIntData("play_count", 5);
    EXPECT_EQ(Util::LoadIntData("play_count"), 5);
    // An MD5 digest written in hexadecimal has 32 characters.
    EXPECT_EQ(PlayerPrefs::GetString("play_count_encryption_check").size(), 32u);
    const int index = PlayerPrefs::GetInt("play_count_used_key", -1);
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 5);
    // Written past the wrapper, so the digest still covers 5 and the read falls back to 0.
    PlayerPrefs::SetInt("play_count", 6);
    EXPECT_EQ(Util::LoadIntData("play_count"), 0);
}

TEST_F(EncryptPrefsTest, CheckTextFollowsTheStoredFormat) {
    EncryptPrefs::SetInt("k", -42);
    // The index is chosen when writing, so the digest can be rebuilt only with the key stored at
    // that same index.
    const int index = PlayerPrefs::GetInt("k_used_key");
    // Rebuild the digest by hand from the documented check text.
    std::ifstream config(platform::Paths::Asset("config/security.json"));
    const nlohmann::json keys = nlohmann::json::parse(config);
    const std::string text = "int_" + keys["privateKey"].get<std::string>() + "_" +
                             keys["keys"][static_cast<size_t>(index)].get<std::string>() + "_-42";
    EXPECT_EQ(PlayerPrefs::GetString("k_encryption_check"), EncryptPrefs::Md5(text));
}

struct FailCase {
    const char* name;
    void (*tamper)();
};

class EncryptPrefsFailure : public EncryptPrefsTest,
                            public ::testing::WithParamInterface<FailCase> {};

// The default of -1 differs from the stored 9, so a rejected read can be told from a good one.
// Rejection must not delete the value.
TEST_P(EncryptPrefsFailure, ReadsTheDefaultAndKeepsTheEntries) {
    EncryptPrefs::SetInt("v", 9);
    GetParam().tamper();
    EXPECT_EQ(EncryptPrefs::GetInt("v", -1), -1);
    EXPECT_TRUE(PlayerPrefs::HasKey("v"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncryptPrefsFailure,
    ::testing::Values(
        FailCase{"CheckDeleted", [] { PlayerPrefs::DeleteKey("v_encryption_check"); }},
        FailCase{"IndexOutOfRange", [] { PlayerPrefs::SetInt("v_used_key", 5); }},
        FailCase{"CheckUpperCased",
                 [] {
                     // The digest is compared as exact text, so the same hexadecimal value in
                     // capitals does not match.
                     std::string check = PlayerPrefs::GetString("v_encryption_check");
                     for (char& c : check)
                         c = static_cast<char>(std::toupper(c));
                     PlayerPrefs::SetString("v_encryption_check", check);
                 }},
        FailCase{"CheckCopiedFromAnotherKey",
                 [] {
                     // The copied check and index are a valid pair for 10, so "w" has to hold a
                     // different number from the 9 in "v".
                     EncryptPrefs::SetInt("w", 10);
                     PlayerPrefs::SetString("v_encryption_check",
                                            PlayerPrefs::GetString("w_encryption_check"));
                     PlayerPrefs::SetInt("v_used_key", PlayerPrefs::GetInt("w_used_key"));
                 }},
        FailCase{"WrittenWithoutTheWrapper",
                 [] {
                     PlayerPrefs::DeleteKey("v_encryption_check");
                     PlayerPrefs::DeleteKey("v_used_key");
                     PlayerPrefs::SetInt("v", 9);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// The digest was made with the "int" tag, so a string read of the same entry gets its default.
TEST_F(EncryptPrefsTest, TypeTagIsPartOfTheCheck) {
    EncryptPrefs::SetInt("n", 12);
    EXPECT_EQ(EncryptPrefs::GetString("n", "none"), "none");
}

TEST_F(EncryptPrefsTest, FloatsProtectThreeDecimals) {
    EXPECT_EQ(EncryptPrefs::FloatText(1.2345f), EncryptPrefs::FloatText(1.2349f));
    // The value is multiplied by 1000 and rounded down: 1234.5 gives 1234, and -0.5 gives -1
    // rather than 0. Large results switch to seven significant digits with an exponent.
    EXPECT_EQ(EncryptPrefs::FloatText(1.2345f), "1234");
    EXPECT_EQ(EncryptPrefs::FloatText(-0.0005f), "-1");
    EXPECT_EQ(EncryptPrefs::FloatText(123456789.0f), "1.234568E+11");
    EncryptPrefs::SetFloat("f", 1.2345f);
    // Both floats give the text 1234, so the digest still matches and the read returns the changed
    // float.
    PlayerPrefs::SetFloat("f", 1.2349f);
    EXPECT_FLOAT_EQ(EncryptPrefs::GetFloat("f", -1.0f), 1.2349f);
}

TEST_F(EncryptPrefsTest, StringsAndDeletion) {
    Util::SaveStringData("name", "ベスト");
    EXPECT_EQ(Util::LoadStringData("name"), "ベスト");
    EXPECT_EQ(Util::LoadStringData("missing"), "0");
    // Deleting must remove the value together with both companion entries.
    Util::DeleteData("name");
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    EXPECT_FALSE(PlayerPrefs::HasKey("name_encryption_check"));
    EXPECT_FALSE(PlayerPrefs::HasKey("name_used_key"));
}

}  // namespace
