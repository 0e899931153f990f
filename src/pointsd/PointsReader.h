#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/SqlDatabase.h"
#include "pointsd/PointsStore.h"

namespace pointsd {

// A read-only connection to the server's database. With the WAL journal, readers neither wait
// for the writer nor hold it up, so each request thread reads on a connection of its own.
class PointsReader {
public:
    using Client = PointsStore::Client;
    using Entry = PointsStore::Entry;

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
