/*
 * Wraps libpq so that each query result and the connection itself are released by their owning
 * objects. Open comes first: it connects and prepares the named statements that Run later executes
 * by name. Run and Execute both pass their raw result through Checked, which separates a refused
 * statement, returned for the caller to test with Ok, from a lost connection, which throws.
 */
#include "pointsd/PostgresConnection.h"

#include <cstdlib>

#include "pointsd/PointsStore.h"

namespace pointsd {
namespace {

// A server that does not answer within this time counts as unreachable.
constexpr const char* kConnectTimeoutSeconds = "5";

}  // namespace

bool PostgresResult::Ok() const {
    // A null result has status PGRES_FATAL_ERROR, so it counts as a failure here.
    ExecStatusType status = PQresultStatus(result_.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string PostgresResult::Error() const {
    // The primary message only: the detail lines may quote the values of a row.
    const char* message = PQresultErrorField(result_.get(), PG_DIAG_MESSAGE_PRIMARY);
    return message ? message : "the database gave no result";
}

std::int64_t PostgresResult::Int(int row, int column) const {
    return std::strtoll(PQgetvalue(result_.get(), row, column), nullptr, 10);
}

bool PostgresResult::Bool(int row, int column) const {
    // Booleans arrive as "t" or "f"; SQL NULL reads as an empty string, hence false.
    return PQgetvalue(result_.get(), row, column)[0] == 't';
}

std::int64_t PostgresResult::Changed() const {
    return std::strtoll(PQcmdTuples(result_.get()), nullptr, 10);
}

PostgresConnection::~PostgresConnection() {
    if (conn_)
        PQfinish(conn_);
}

std::string PostgresConnection::Open(const std::string& conninfo,
                                     const std::vector<Statement>& statements) {
    // Values of the connection string override the defaults before it; expand_dbname lets
    // "dbname" carry a whole URI or key=value string.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {kConnectTimeoutSeconds, "pointsd", conninfo.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_)
        return "out of memory";
    // A failed attempt still yields a connection object, which holds the message and is freed by
    // the destructor.
    if (PQstatus(conn_) != CONNECTION_OK)
        return PQerrorMessage(conn_);
    for (const Statement& statement : statements) {
        PostgresResult prepared(PQprepare(conn_, statement.name, statement.sql, 0, nullptr));
        if (!prepared.Ok())
            return std::string(statement.name) + ": " + prepared.Error();
    }
    return "";
}

bool PostgresConnection::IsBroken() const {
    return !conn_ || PQstatus(conn_) != CONNECTION_OK;
}

bool PostgresConnection::IsReusable() const {
    // A transaction left open or failed, such as after an early return following BEGIN, makes this
    // false.
    return !IsBroken() && PQtransactionStatus(conn_) == PQTRANS_IDLE;
}

PostgresResult PostgresConnection::Checked(PGresult* result) {
    // Wrapped before the check, so the result is freed even when this throws.
    PostgresResult checked(result);
    if (!checked.Ok() && IsBroken())
        throw StorageUnavailable(std::string("lost the database connection: ") +
                                 PQerrorMessage(conn_));
    return checked;
}

PostgresResult PostgresConnection::Execute(const char* sql) {
    // With several statements only the last result comes back: MigrateSchema reads its SELECT
    // after a CREATE TABLE this way.
    return Checked(PQexec(conn_, sql));
}

PostgresResult PostgresConnection::Run(const char* statement,
                                       std::initializer_list<std::string> params) {
    // These pointers borrow from params, which outlives the call.
    std::vector<const char*> values;
    for (const std::string& value : params)
        values.push_back(value.c_str());
    return Checked(PQexecPrepared(conn_, statement, static_cast<int>(values.size()), values.data(),
                                  nullptr, nullptr, 0));
}

std::string PostgresConnection::Describe() const {
    const char* host = PQhost(conn_);
    return std::string("database ") + PQdb(conn_) + " as " + PQuser(conn_) + " on " +
           (host ? host : "the default host");
}

}  // namespace pointsd
