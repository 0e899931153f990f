#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestHttpsServer.h"

namespace {

using platform::PlayerPrefs;

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::OpenInMemory(); }
    void TearDown() override { PlayerPrefs::OpenInMemory(); }
    testing_support::TempDir dir;
};

TEST_F(PlayerPrefsTest, StoresEachKindAndAnswersDefaultsOtherwise) {
    PlayerPrefs::SetInt("count", -42);
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetString("name", "\xE3\x83\x94\xE3\x83\xB3 \"quoted\" 'single'");
    PlayerPrefs::SetString("blank", "");

    EXPECT_EQ(PlayerPrefs::GetInt("count"), -42);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "\xE3\x83\x94\xE3\x83\xB3 \"quoted\" 'single'");
    EXPECT_EQ(PlayerPrefs::GetString("blank", "default"), "");
    EXPECT_TRUE(PlayerPrefs::HasKey("blank"));

    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
    // A value is only found under its own kind.
    EXPECT_EQ(PlayerPrefs::GetInt("name", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetString("count", "x"), "x");

    PlayerPrefs::SetString("count", "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("count", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetString("count"), "now text");
}

TEST_F(PlayerPrefsTest, KeysAreDataNotSql) {
    const std::string key = "a'; DROP TABLE prefs; --";
    PlayerPrefs::SetInt(key, 1);
    PlayerPrefs::SetInt("other", 2);
    EXPECT_EQ(PlayerPrefs::GetInt(key), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("other"), 2);
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteKey("never there");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, EveryWriteSurvivesAProcessThatDiesWithoutSaving) {
    const std::string file = dir.File("prefs.sqlite");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!PlayerPrefs::Open(file).empty())
            _exit(2);
        PlayerPrefs::SetInt("score", 1234);
        PlayerPrefs::SetString("option", "off");
        _exit(0);  // no Save, no destructors
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    ASSERT_EQ(PlayerPrefs::Open(file), "");
    EXPECT_EQ(PlayerPrefs::GetInt("score"), 1234);
    EXPECT_EQ(PlayerPrefs::GetString("option"), "off");
}

TEST_F(PlayerPrefsTest, AFileThatCannotBeOpenedKeepsThePreviousStore) {
    PlayerPrefs::SetInt("kept", 5);
    EXPECT_NE(PlayerPrefs::Open(dir.File("no/such/folder/prefs.sqlite")), "");
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 5);
}

}  // namespace
