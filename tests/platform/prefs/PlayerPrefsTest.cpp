/*
 * Tests the PlayerPrefs key-value store, in memory and on SQLite files. Its calls are static, so
 * the tests share one open store, which the fixture resets around each of them. Writes may wait in
 * a queue that reads consult first; Flush waits for the queue to reach the file and tells whether
 * it did. The lock tests hold the database through a second connection to show that writes neither
 * block nor get lost.
 */
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "TestHttpsServer.h"
#include "platform/prefs/SqlDatabase.h"

namespace {

using platform::PlayerPrefs;

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::OpenInMemory(); }
    // Runs before `dir` is destroyed, so a file store is closed while its folder is still there.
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
    // A stored empty string is a value, so the default is not used.
    EXPECT_EQ(PlayerPrefs::GetString("blank", "default"), "");
    EXPECT_TRUE(PlayerPrefs::HasKey("blank"));

    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
    // A value is only found under its own kind.
    EXPECT_EQ(PlayerPrefs::GetInt("name", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetString("count", "x"), "x");

    // A key holds one kind at a time: the text replaces the int -42, and GetInt falls back to its
    // default of 1.
    PlayerPrefs::SetString("count", "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("count", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetString("count"), "now text");
}

TEST_F(PlayerPrefsTest, KeysAreDataNotSql) {
    // Pasted into a statement, the quote would end the literal and the DROP would run.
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

TEST_F(PlayerPrefsTest, FlushedWritesSurviveAProcessThatDiesWithoutClosing) {
    const std::string file = dir.File("prefs.sqlite");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code, 2 for a failed open and 3 for a failed flush,
    // because gtest failures recorded there would not reach the parent. It must not return, or it
    // would go on as a second test runner.
    if (child == 0) {
        if (!PlayerPrefs::Open(file).empty())
            _exit(2);
        PlayerPrefs::SetInt("score", 1234);
        PlayerPrefs::SetString("option", "off");
        _exit(PlayerPrefs::Flush() ? 0 : 3);  // no Save, no destructors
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

// Another process's connection holding the database's write lock until Release().
class HeldWriteLock {
public:
    explicit HeldWriteLock(const std::string& file) {
        EXPECT_EQ(db_.Open(file), "");
        // BEGIN IMMEDIATE takes the write lock at once, and the open transaction keeps it. The
        // insert needs the prefs table, so PlayerPrefs must have opened the file before.
        EXPECT_EQ(
            db_.Execute("BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES ('other', 0, 1);"),
            "");
    }
    ~HeldWriteLock() { Release(); }
    // May run twice, by hand and from the destructor; the second COMMIT finds no transaction and
    // its error is ignored.
    void Release() {
        if (db_.IsOpen())
            db_.Execute("COMMIT;");
    }

private:
    platform::SqlDatabase db_;
};

// Writes made while the lock is held: each later one replaces or removes an earlier one.
void WriteThroughTheLock() {
    for (int i = 0; i < 50; ++i)
        PlayerPrefs::SetInt("play_count", i + 1);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetString("gone", "soon");
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::SetString("name", "first");
    PlayerPrefs::SetString("name", "second");
}

// Serves both for queued values and for the reopened file, which must give the same answers.
void ExpectEveryWrite() {
    EXPECT_EQ(PlayerPrefs::GetInt("play_count"), 50);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_EQ(PlayerPrefs::GetString("name"), "second");
    EXPECT_EQ(PlayerPrefs::GetInt("name", -1), -1) << "a queued text is no int";
}

TEST_F(PlayerPrefsTest, WritesWaitOutAnotherConnectionsLockAndNoneIsLost) {
    const std::string file = dir.File("prefs.sqlite");
    ASSERT_EQ(PlayerPrefs::Open(file), "");
    PlayerPrefs::SetInt("before", 1);
    // Puts `before` in the file ahead of the lock, so that reading it later tests stored values,
    // not queued ones.
    ASSERT_TRUE(PlayerPrefs::Flush());
    HeldWriteLock lock(file);

    // Each call returns at once (the lock's holder is this very thread: a write that waited
    // for it would wait in vain and be lost) and reads answer the queued values.
    WriteThroughTheLock();
    ExpectEveryWrite();
    EXPECT_EQ(PlayerPrefs::GetInt("before"), 1) << "stored values stay readable";
    EXPECT_FALSE(PlayerPrefs::Flush(std::chrono::milliseconds(300)));
    EXPECT_GT(PlayerPrefs::QueuedWrites(), 0u) << "still waiting for the lock";

    lock.Release();
    ASSERT_TRUE(PlayerPrefs::Flush());
    EXPECT_EQ(PlayerPrefs::QueuedWrites(), 0u);
    // Leaves the file's store, so the next Open has to read the values back from disk.
    PlayerPrefs::OpenInMemory();
    ASSERT_EQ(PlayerPrefs::Open(file), "");
    ExpectEveryWrite();
    EXPECT_EQ(PlayerPrefs::GetInt("before"), 1);
}

TEST_F(PlayerPrefsTest, ClosingTheStoreWaitsForALockThatIsReleasedLater) {
    const std::string file = dir.File("prefs.sqlite");
    ASSERT_EQ(PlayerPrefs::Open(file), "");
    auto lock = std::make_unique<HeldWriteLock>(file);
    WriteThroughTheLock();
    // Queued in order with the writes: it hides play_count, set earlier, but not after_clear, set
    // later.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("after_clear", 7);
    EXPECT_EQ(PlayerPrefs::GetInt("play_count", -1), -1) << "a queued DeleteAll hides older keys";
    EXPECT_EQ(PlayerPrefs::GetInt("after_clear"), 7);

    // Another thread has to release the lock, since OpenInMemory blocks this one. It is joined
    // before `lock`, which it resets by reference, goes out of scope.
    std::thread releaser([&lock] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        lock.reset();
    });
    PlayerPrefs::OpenInMemory();  // closes the file's store: its queue is flushed first
    releaser.join();

    ASSERT_EQ(PlayerPrefs::Open(file), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("play_count"));
    EXPECT_EQ(PlayerPrefs::GetInt("after_clear"), 7);
}

}  // namespace
