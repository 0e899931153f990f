#pragma once

#include <memory>
#include <string>

#include "pointsd/PostgresConnection.h"

namespace testing_support {

// A database of its own for one test in the throwaway cluster that the CTest fixture
// "pointsd_postgres" starts (scripts/throwaway-postgres.sh); dropped when the test ends.
class TestPostgres {
public:
    TestPostgres();
    ~TestPostgres();
    TestPostgres(const TestPostgres&) = delete;
    TestPostgres& operator=(const TestPostgres&) = delete;

    // Empty when the database is ready, else why there is none (the test skips with it).
    const std::string& Unavailable() const { return unavailable_; }
    // The connection string of this test's database.
    const std::string& Conninfo() const { return conninfo_; }
    const std::string& Name() const { return name_; }
    // Runs SQL on the cluster's maintenance database (outside this test's database); "" or
    // the error.
    std::string Admin(const std::string& sql);

private:
    std::string unavailable_;
    std::string clusterConninfo_;
    std::string conninfo_;
    std::string name_;
    std::unique_ptr<pointsd::PostgresConnection> admin_;
};

}  // namespace testing_support
