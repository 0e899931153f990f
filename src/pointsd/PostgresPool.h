#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pointsd/PostgresConnection.h"

namespace pointsd {

// At most `size` connections to one database, opened when first needed and shared by the
// request threads. A connection found broken is dropped together with the idle ones (a server
// restart breaks them all), and the next request connects afresh.
class PostgresPool {
public:
    class Lease;

    PostgresPool(std::string conninfo, std::size_t size,
                 std::vector<PostgresConnection::Statement> statements);

    // A connection of its own for the caller; waits while all are in use. Throws
    // StorageUnavailable when the database cannot be reached or no connection frees up in time.
    Lease Take();

private:
    void Return(std::unique_ptr<PostgresConnection> connection);
    std::unique_ptr<PostgresConnection> Connect();

    const std::string conninfo_;
    const std::size_t size_;
    const std::vector<PostgresConnection::Statement> statements_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<PostgresConnection>> idle_;
    std::size_t open_ = 0;
};

// A connection borrowed from the pool; goes back when the lease ends, or is dropped if broken.
class PostgresPool::Lease {
public:
    Lease(PostgresPool& pool, std::unique_ptr<PostgresConnection> connection)
        : pool_(pool), connection_(std::move(connection)) {}
    Lease(Lease&& other) noexcept = default;
    ~Lease() {
        if (connection_)
            pool_.Return(std::move(connection_));
    }
    PostgresConnection& operator*() const { return *connection_; }
    PostgresConnection* operator->() const { return connection_.get(); }

private:
    PostgresPool& pool_;
    std::unique_ptr<PostgresConnection> connection_;
};

}  // namespace pointsd
