/*
 * Lends out database connections and takes them back. open_ counts the idle connections, those on
 * loan and those still being opened, so it stays within size_; mutex_ guards it together with
 * idle_. Take reuses an idle connection or reserves a place and connects, and the end of a lease
 * calls Return, which keeps the connection or drops it and wakes the waiting threads.
 */
#include "pointsd/PostgresPool.h"

#include "platform/core/Log.h"
#include "pointsd/PointsStore.h"

namespace pointsd {
namespace {

// A request that waits longer than this for a connection is answered 503.
constexpr std::chrono::seconds kWaitForConnection{5};

}  // namespace

PostgresPool::PostgresPool(std::string conninfo, std::size_t size,
                           std::vector<PostgresConnection::Statement> statements)
    : conninfo_(std::move(conninfo)), size_(size), statements_(std::move(statements)) {}

PostgresPool::Lease PostgresPool::Take() {
    {
        std::unique_lock lock(mutex_);
        if (!returned_.wait_for(lock, kWaitForConnection,
                                [this] { return !idle_.empty() || open_ < size_; })) {
            throw StorageUnavailable("no free database connection");
        }
        if (!idle_.empty()) {
            std::unique_ptr<PostgresConnection> connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(connection));
        }
        // The place is counted before connecting, so the slow connect can run without the lock and
        // other threads still cannot go past size_.
        ++open_;
    }
    return Lease(*this, Connect());
}

std::unique_ptr<PostgresConnection> PostgresPool::Connect() {
    auto connection = std::make_unique<PostgresConnection>();
    std::string error = connection->Open(conninfo_, statements_);
    if (error.empty())
        return connection;
    {
        // Gives back the place Take reserved; otherwise each failed connect would shrink the pool
        // for good.
        std::lock_guard lock(mutex_);
        --open_;
    }
    returned_.notify_one();
    platform::Log::Error("PostgresPool::Connect() - {}", error);
    throw StorageUnavailable("cannot connect to the database");
}

void PostgresPool::Return(std::unique_ptr<PostgresConnection> connection) {
    // Closed outside the lock: closing says goodbye to the server.
    std::vector<std::unique_ptr<PostgresConnection>> dropped;
    {
        std::lock_guard lock(mutex_);
        if (connection->IsReusable()) {
            idle_.push_back(std::move(connection));
        } else {
            // A broken connection returned while 3 are idle drops 4 and lowers open_ by 4; one
            // that is merely not reusable goes alone.
            if (connection->IsBroken())
                dropped.swap(idle_);
            dropped.push_back(std::move(connection));
            open_ -= dropped.size();
        }
    }
    returned_.notify_all();
}

}  // namespace pointsd
