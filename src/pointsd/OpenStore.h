#pragma once

#include <memory>
#include <string>

#include "pointsd/PointsStore.h"

namespace pointsd {

// The storage a server runs on, ready for requests, or the reason it cannot be opened.
struct OpenedStore {
    std::unique_ptr<PointsStore> store;
    // What it stores in, for the start-up message (never a password).
    std::string description;
    std::string error;
};

// A PostgreSQL database when `database` (a libpq connection string or postgresql:// address)
// is set, else the SQLite file at `sqlitePath`. `connections` bounds the PostgreSQL pool.
OpenedStore OpenStore(const std::string& database, const std::string& sqlitePath, int connections);

}  // namespace pointsd
