#pragma once

#include <optional>
#include <string>

#include "platform/prefs/SqlDatabase.h"

namespace platform {

// Typed key-value entries in one SQLite database. Every write is its own durable transaction
// (WAL journal, synchronous=FULL), so an entry is either fully written or not at all.
class PrefsStore {
public:
    enum class Kind { Int = 0, Float = 1, String = 2 };

    // Returns "" or the reason the database cannot be used.
    std::string Open(const std::string& path);

    // A value is found only under its own kind: an int entry read as a string is absent.
    std::optional<std::string> Read(const std::string& key, Kind kind);
    // Returns "" or the reason the write failed.
    std::string Write(const std::string& key, Kind kind, const std::string& value);
    std::string WriteNumber(const std::string& key, Kind kind, double value);
    std::optional<double> ReadNumber(const std::string& key, Kind kind);
    bool Has(const std::string& key);
    std::string Delete(const std::string& key);
    std::string DeleteAll();
    std::string Checkpoint();

private:
    std::string Prepare();

    SqlDatabase db_;
    SqlStatement select_;
    SqlStatement upsert_;
    SqlStatement has_;
    SqlStatement delete_;
};

}  // namespace platform
