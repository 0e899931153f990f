/*
 * Picks the storage backend from one string, opens it and returns it with a description and an
 * error text. A failed opening still hands over a non-null store, so the caller must test the
 * error, not the pointer.
 */
#include "pointsd/OpenStore.h"

#include <algorithm>

#include "pointsd/PostgresPointsStore.h"
#include "pointsd/SqlitePointsStore.h"

namespace pointsd {

OpenedStore OpenStore(const std::string& database, const std::string& sqlitePath, int connections) {
    OpenedStore opened;
    if (database.empty()) {
        auto sqlite = std::make_unique<SqlitePointsStore>();
        opened.error = sqlite->Open(sqlitePath);
        opened.description = "SQLite file " + sqlitePath;
        opened.store = std::move(sqlite);
    } else {
        // The clamp comes before the cast: -1 turned into size_t would be a huge pool, while here
        // 0 and -1 both give 1.
        auto postgres = std::make_unique<PostgresPointsStore>(
            database, static_cast<std::size_t>(std::max(1, connections)));
        opened.error = postgres->Open();
        opened.description = "PostgreSQL " + postgres->Description();
        opened.store = std::move(postgres);
    }
    return opened;
}

}  // namespace pointsd
