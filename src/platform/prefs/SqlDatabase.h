#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class SqlStatement;

// One SQLite connection. Values reach SQL only through the parameters of prepared statements.
class SqlDatabase {
public:
    SqlDatabase();
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Opens or creates the file (":memory:" for a private in-memory database). Returns "" or
    // the reason it failed.
    std::string Open(const std::string& path);
    bool IsOpen() const;
    // How long a statement waits for another connection's lock before it fails as busy.
    void SetBusyTimeout(int milliseconds);

    // Runs fixed SQL text without parameters (schema, pragmas, transactions). Returns "" or the
    // reason it failed.
    std::string Execute(std::string_view sql);
    SqlStatement Prepare(std::string_view sql);
    std::string LastError() const;

private:
    friend class SqlStatement;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A prepared statement. Bind parameters (1-based), then Step until it returns false; Error()
// tells a finished statement from a failed one. Reset makes it reusable with new parameters.
class SqlStatement {
public:
    SqlStatement();
    ~SqlStatement();
    SqlStatement(SqlStatement&& other) noexcept;
    SqlStatement& operator=(SqlStatement&& other) noexcept;

    bool IsValid() const;
    SqlStatement& BindInt(int index, std::int64_t value);
    SqlStatement& BindDouble(int index, double value);
    SqlStatement& BindText(int index, std::string_view value);

    // True while a result row is available.
    bool Step();
    // Steps to the end; true when the statement completed without error.
    bool Run();
    void Reset();
    const std::string& Error() const;
    // The failure was another connection's lock (the same statement may succeed later).
    bool Busy() const;

    std::int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;

private:
    friend class SqlDatabase;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
