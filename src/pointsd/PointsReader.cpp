/*
 * Looks up clients and lists their entries with two statements that Open() prepares once and later
 * calls reuse. Open() must succeed first. A call binds its value, steps through the rows, checks
 * for an error and resets the statement; as that state is shared between calls, a reader serves
 * one thread at a time.
 */
#include "pointsd/PointsReader.h"

#include "platform/core/Log.h"

namespace pointsd {

std::string PointsReader::Open(const std::string& path) {
    std::string error = db_.Open(path);
    // query_only makes SQLite refuse writes on this connection; the mapping limit is 256 MiB.
    if (error.empty())
        error = db_.Execute("PRAGMA query_only=1; PRAGMA mmap_size=268435456;");
    if (!error.empty())
        return error;
    findClient_ = db_.Prepare("SELECT id, linked FROM clients WHERE key_hash = ?1");
    // The id settles the order of entries earned at the same time.
    listEntries_ = db_.Prepare(
        "SELECT achievement_id, earned_at, is_sent FROM achievements WHERE client_id = ?1 ORDER "
        "BY earned_at, id");
    if (!findClient_.IsValid())
        return findClient_.Error();
    if (!listEntries_.IsValid())
        return listEntries_.Error();
    return "";
}

std::optional<PointsReader::Client> PointsReader::FindClient(const std::string& keyHash) {
    findClient_.BindText(1, keyHash);
    std::optional<Client> client;
    if (findClient_.Step())
        client = Client{findClient_.ColumnInt(0), findClient_.ColumnInt(1) != 0};
    if (!findClient_.Error().empty()) {
        platform::Log::Error("PointsReader::FindClient() - {}", findClient_.Error());
    }
    // An unfinished SELECT would keep its read transaction open and hold back WAL checkpoints.
    findClient_.Reset();
    return client;
}

std::optional<std::vector<PointsReader::Entry>> PointsReader::Achievements(std::int64_t clientId) {
    listEntries_.BindInt(1, clientId);
    std::vector<Entry> entries;
    while (listEntries_.Step()) {
        entries.push_back({static_cast<std::int32_t>(listEntries_.ColumnInt(0)),
                           listEntries_.ColumnInt(1), listEntries_.ColumnInt(2) != 0});
    }
    // Step() also ends the loop on an error, so the error text decides: a list cut short is
    // dropped and nullopt returned, while an empty list means no entries.
    bool ok = listEntries_.Error().empty();
    if (!ok)
        platform::Log::Error("PointsReader::Achievements() - {}", listEntries_.Error());
    listEntries_.Reset();
    if (!ok)
        return std::nullopt;
    return entries;
}

}  // namespace pointsd
