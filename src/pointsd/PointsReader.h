#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/SqlDatabase.h"

namespace pointsd {

// A read-only connection to the server's database. With the WAL journal, readers neither wait
// for the writer nor hold it up, so each request thread reads on a connection of its own.
class PointsReader {
public:
    struct Client {
        std::int64_t id = 0;
        bool linked = false;
    };
    struct Entry {
        std::int32_t achievementId = 0;
        std::int64_t earnedAt = 0;  // seconds since 1970-01-01 UTC
        bool isSent = false;
    };

    // Returns "" or the reason the database file cannot be read.
    std::string Open(const std::string& path);

    std::optional<Client> FindClient(const std::string& keyHash);
    std::optional<std::vector<Entry>> Achievements(std::int64_t clientId);

private:
    platform::SqlDatabase db_;
    platform::SqlStatement findClient_;
    platform::SqlStatement listEntries_;
};

}  // namespace pointsd
