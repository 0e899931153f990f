#pragma once

#include <string>

namespace platform {

// The device's key-value preference store: ints, floats and strings by key, kept in one SQLite
// file in the data folder. Every write is durable when the call returns; Save is kept for
// callers that mark the points where everything must be on disk.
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
};

}  // namespace platform
