/*
 * Gives a test its own PostgreSQL database, created through an administrative connection to a
 * cluster whose connection string is read from a state file. Construction stops at the first
 * failed step and leaves the reason in unavailable_ instead of throwing.
 */
#include "TestPostgres.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "pointsd/PointsStore.h"

namespace testing_support {
namespace {

constexpr const char* kStateVariable = "POINTSD_TEST_POSTGRES";

// The process id keeps test processes running side by side apart, and the counter keeps databases
// within one process apart: process 4711 gets pointsd_test_4711_1, then pointsd_test_4711_2.
std::string UniqueName() {
    static std::atomic<int> counter{0};
    return "pointsd_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

}  // namespace

TestPostgres::TestPostgres() {
    const char* state = std::getenv(kStateVariable);
    if (!state) {
        unavailable_ = std::string(kStateVariable) +
                       " is not set: run through ctest, whose fixture starts the cluster";
        return;
    }
    std::ifstream in(state);
    if (!std::getline(in, clusterConninfo_)) {
        unavailable_ = std::string("no cluster state in ") + state;
        return;
    }
    if (clusterConninfo_.rfind("unavailable", 0) == 0) {
        unavailable_ = "PostgreSQL could not be started: " + clusterConninfo_;
        return;
    }
    admin_ = std::make_unique<pointsd::PostgresConnection>();
    if (std::string error = admin_->Open(clusterConninfo_, {}); !error.empty()) {
        unavailable_ = "cannot reach the test cluster: " + error;
        return;
    }
    name_ = UniqueName();
    if (std::string error = Admin("CREATE DATABASE " + name_); !error.empty()) {
        unavailable_ = "cannot create a test database: " + error;
        return;
    }
    // Set last, so a non-empty value means the database exists; the destructor relies on this to
    // decide whether to drop it.
    conninfo_ = clusterConninfo_ + " dbname=" + name_;
}

TestPostgres::~TestPostgres() {
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    if (!conninfo_.empty())
        Admin("DROP DATABASE " + name_ + " WITH (FORCE)");
}

std::string TestPostgres::Admin(const std::string& sql) {
    try {
        pointsd::PostgresResult result = admin_->Execute(sql.c_str());
        return result.Ok() ? "" : result.Error();
    } catch (const pointsd::StorageUnavailable& lost) {
        return lost.what();
    }
}

}  // namespace testing_support
