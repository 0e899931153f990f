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
    // The outcome of a write: "" or the reason it failed, and whether the reason was another
    // connection's lock (the write may succeed when tried again).
    struct Result {
        std::string error;
        bool busy = false;
    };

    // Returns "" or the reason the database cannot be used.
    std::string Open(const std::string& path);
    void SetBusyTimeout(int milliseconds) { db_.SetBusyTimeout(milliseconds); }

    // A value is found only under its own kind: an int entry read as a string is absent.
    std::optional<std::string> Read(const std::string& key, Kind kind);
    Result Write(const std::string& key, Kind kind, const std::string& value);
    Result WriteNumber(const std::string& key, Kind kind, double value);
    std::optional<double> ReadNumber(const std::string& key, Kind kind);
    bool Has(const std::string& key);
    Result Delete(const std::string& key);
    Result DeleteAll();
    Result Checkpoint();

private:
    std::string Prepare();
    static Result Run(SqlStatement& statement);

    SqlDatabase db_;
    SqlStatement select_;
    SqlStatement upsert_;
    SqlStatement has_;
    SqlStatement delete_;
    SqlStatement deleteAll_;
};

}  // namespace platform
