#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace pointsd {

// One result of a statement: its rows as text, or the error it failed with.
class PostgresResult {
public:
    explicit PostgresResult(PGresult* result) : result_(result, &PQclear) {}

    // True when the statement succeeded (with or without rows).
    bool Ok() const;
    std::string Error() const;
    int Rows() const { return PQntuples(result_.get()); }
    std::int64_t Int(int row, int column) const;
    bool Bool(int row, int column) const;
    std::string Text(int row, int column) const { return PQgetvalue(result_.get(), row, column); }
    // Rows changed by an INSERT, UPDATE or DELETE.
    std::int64_t Changed() const;

private:
    std::unique_ptr<PGresult, decltype(&PQclear)> result_;
};

// One PostgreSQL connection with the server's statements prepared on it. Values reach SQL
// only as parameters of those statements. A statement that fails because the connection is
// gone throws StorageUnavailable; the connection is then of no further use.
class PostgresConnection {
public:
    struct Statement {
        const char* name;
        const char* sql;
    };

    PostgresConnection() = default;
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Connects and prepares the statements. Returns "" or the reason (libpq's message, which
    // never contains the password).
    std::string Open(const std::string& conninfo, const std::vector<Statement>& statements);
    bool IsBroken() const;
    // Connected and outside any transaction: fit for the next request.
    bool IsReusable() const;
    // Runs fixed SQL text, possibly several statements (schema, transactions).
    PostgresResult Execute(const char* sql);
    PostgresResult Run(const char* statement, std::initializer_list<std::string> params);
    // The part of the connection worth logging: database, user and host, no password.
    std::string Describe() const;

private:
    PostgresResult Checked(PGresult* result);

    PGconn* conn_ = nullptr;
};

}  // namespace pointsd
