/*
 * Wraps SQLite connections and prepared statements so that sqlite3 types stay out of the header.
 * Prepare hands out a statement that owns its sqlite3_stmt and borrows the connection for error
 * texts. Failures are not thrown: a statement keeps its first error, later steps refuse to run,
 * and Reset clears it for the next use. The order for a statement is bind, step, read columns,
 * reset.
 */
#include "platform/prefs/SqlDatabase.h"

#include <sqlite3.h>

namespace platform {
namespace {

constexpr int kDefaultBusyTimeoutMs = 5000;

}  // namespace

struct SqlDatabase::Impl {
    sqlite3* db = nullptr;
    // The v2 close tolerates statements that are not finalized yet; SQLite frees the connection
    // after the last of them. A null handle is a no-op.
    ~Impl() { sqlite3_close_v2(db); }
};

struct SqlStatement::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    std::string error;
    bool busy = false;
    ~Impl() { sqlite3_finalize(statement); }

    void Check(int code) {
        // Keeps the first error, since a later one is often just its consequence.
        if (code != SQLITE_OK && error.empty()) {
            error = sqlite3_errmsg(db);
            // The low byte is the primary result code, so extended variants count too:
            // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
            busy = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
        }
    }
};

SqlDatabase::SqlDatabase() : impl_(std::make_unique<Impl>()) {}
SqlDatabase::~SqlDatabase() = default;

std::string SqlDatabase::Open(const std::string& path) {
    sqlite3_close_v2(impl_->db);
    impl_->db = nullptr;
    // FULLMUTEX selects serialized mode, which lets several threads share this connection.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &impl_->db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed.
        // The text is copied before that.
        std::string reason = impl_->db ? sqlite3_errmsg(impl_->db) : "out of memory";
        sqlite3_close_v2(impl_->db);
        impl_->db = nullptr;
        return reason;
    }
    SetBusyTimeout(kDefaultBusyTimeoutMs);
    return "";
}

void SqlDatabase::SetBusyTimeout(int milliseconds) {
    // Has no effect before Open, and Open sets the default again, so a custom timeout must follow
    // it.
    if (impl_->db)
        sqlite3_busy_timeout(impl_->db, milliseconds);
}

bool SqlDatabase::IsOpen() const {
    return impl_->db != nullptr;
}

std::string SqlDatabase::Execute(std::string_view sql) {
    if (!impl_->db)
        return "database is not open";
    char* message = nullptr;
    // sqlite3_exec needs a terminating NUL, which a string_view doesn't guarantee.
    std::string text(sql);
    if (sqlite3_exec(impl_->db, text.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return "";
    std::string reason = message ? message : sqlite3_errmsg(impl_->db);
    // SQLite allocated the message, so it is freed here, after the copy; freeing null is harmless.
    sqlite3_free(message);
    return reason;
}

SqlStatement SqlDatabase::Prepare(std::string_view sql) {
    SqlStatement prepared;
    prepared.impl_->db = impl_->db;
    if (!impl_->db) {
        prepared.impl_->error = "database is not open";
        return prepared;
    }
    // The persistent flag tells SQLite that the statement will be kept and reused. Only the first
    // statement in the text is compiled.
    int code = sqlite3_prepare_v3(impl_->db, sql.data(), static_cast<int>(sql.size()),
                                  SQLITE_PREPARE_PERSISTENT, &prepared.impl_->statement, nullptr);
    prepared.impl_->Check(code);
    return prepared;
}

std::string SqlDatabase::LastError() const {
    return impl_->db ? sqlite3_errmsg(impl_->db) : "database is not open";
}

SqlStatement::SqlStatement() : impl_(std::make_unique<Impl>()) {}
// Destructor and moves are defaulted here, where Impl is a complete type, as unique_ptr needs to
// delete it.
SqlStatement::~SqlStatement() = default;
SqlStatement::SqlStatement(SqlStatement&& other) noexcept = default;
SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept = default;

bool SqlStatement::IsValid() const {
    // The pointer is null after a move, so a moved-from statement counts as invalid.
    return impl_ && impl_->statement != nullptr;
}

SqlStatement& SqlStatement::BindInt(int index, std::int64_t value) {
    if (IsValid())
        impl_->Check(sqlite3_bind_int64(impl_->statement, index, value));
    return *this;
}

SqlStatement& SqlStatement::BindDouble(int index, double value) {
    if (IsValid())
        impl_->Check(sqlite3_bind_double(impl_->statement, index, value));
    return *this;
}

SqlStatement& SqlStatement::BindText(int index, std::string_view value) {
    if (IsValid()) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the view may end with this call.
        impl_->Check(sqlite3_bind_text64(impl_->statement, index, value.data(), value.size(),
                                         SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    return *this;
}

bool SqlStatement::Step() {
    // A failed bind stops the statement here, before it could run with a missing parameter.
    if (!IsValid() || !impl_->error.empty())
        return false;
    int code = sqlite3_step(impl_->statement);
    if (code == SQLITE_ROW)
        return true;
    // SQLITE_DONE is a normal end but differs from SQLITE_OK, so Check would record it as an
    // error.
    if (code != SQLITE_DONE)
        impl_->Check(code);
    return false;
}

bool SqlStatement::Run() {
    while (Step()) {
    }
    return IsValid() && impl_->error.empty();
}

void SqlStatement::Reset() {
    // An invalid statement keeps its error, so the reason Prepare failed stays readable.
    if (!IsValid())
        return;
    // The return code only repeats the failure of the last step, which Step has recorded. Bindings
    // survive a reset and need their own call.
    sqlite3_reset(impl_->statement);
    sqlite3_clear_bindings(impl_->statement);
    impl_->error.clear();
    impl_->busy = false;
}

const std::string& SqlStatement::Error() const {
    return impl_->error;
}

bool SqlStatement::Busy() const {
    return impl_->busy;
}

std::int64_t SqlStatement::ColumnInt(int column) const {
    // The column getters need a current row: call them after Step returned true and before the
    // next Step or Reset.
    return sqlite3_column_int64(impl_->statement, column);
}

double SqlStatement::ColumnDouble(int column) const {
    return sqlite3_column_double(impl_->statement, column);
}

std::string SqlStatement::ColumnText(int column) const {
    const unsigned char* text = sqlite3_column_text(impl_->statement, column);
    // Asked after the text, because fetching it may convert the value and change its byte count.
    // The explicit size preserves embedded NULs.
    int size = sqlite3_column_bytes(impl_->statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : "";
}

}  // namespace platform
