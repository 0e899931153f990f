#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace platform {

// The device's key-value preference store: ints, floats and strings by key, kept in one SQLite
// file in the data folder. Writes return at once and are made durable in order by a worker
// thread (PrefsWriteQueue), which waits out a lock held by another process instead of freezing
// the game or losing the write; reads see the latest write at once. Flush waits for the queue
// (the application flushes it before it exits); Save asks for a checkpoint of the journal.
//
// Open (or OpenInMemory) selects the store; until then a private in-memory store is used and a
// warning is logged, so nothing crashes, but nothing persists either.
class PlayerPrefs {
public:
    // Returns "" or the reason the file cannot be used (the previous store then stays).
    static std::string Open(const std::string& path);
    static void OpenInMemory();

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
    // Waits until every write so far is on disk or `limit` has passed; true when all are.
    static bool Flush(std::chrono::milliseconds limit = std::chrono::seconds(10));
    static std::size_t QueuedWrites();
};

}  // namespace platform
