/*
 * Keeps preferences in a single table, one row per key with its kind and value. Open sets the
 * journal mode, creates the table and prepares five statements that the other methods reuse. Those
 * methods reset their statement, bind, step and reset again, copying results out before the last
 * reset. The statements carry state between calls, so two threads must not use the same PrefsStore
 * method group at once without outside ordering.
 */
#include "platform/prefs/PrefsStore.h"

namespace platform {

std::string PrefsStore::Open(const std::string& path) {
    std::string error = db_.Open(path);
    if (error.empty())
        error = db_.Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    if (error.empty()) {
        error = db_.Execute(
            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
            "NULL, value) WITHOUT ROWID;");
    }
    // Comes last because SQLite can't compile statements against a table that doesn't exist yet.
    if (error.empty())
        error = Prepare();
    return error;
}

std::string PrefsStore::Prepare() {
    select_ = db_.Prepare("SELECT value FROM prefs WHERE key = ?1 AND kind = ?2");
    // The key alone is unique, so writing a key under another kind replaces the old entry: an int
    // 5 followed by a string "a" leaves just the string.
    upsert_ = db_.Prepare(
        "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) DO UPDATE "
        "SET kind = excluded.kind, value = excluded.value");
    has_ = db_.Prepare("SELECT 1 FROM prefs WHERE key = ?1");
    delete_ = db_.Prepare("DELETE FROM prefs WHERE key = ?1");
    deleteAll_ = db_.Prepare("DELETE FROM prefs");
    for (SqlStatement* statement : {&select_, &upsert_, &has_, &delete_, &deleteAll_}) {
        if (!statement->IsValid())
            return statement->Error();
    }
    return "";
}

std::optional<std::string> PrefsStore::Read(const std::string& key, Kind kind) {
    // SQLite refuses to bind to a statement that is still mid-run, and an error kept from an
    // earlier use would make Step fail.
    select_.Reset();
    // The numeric value of Kind is stored in the file, so renumbering the enum would hide existing
    // entries.
    select_.BindText(1, key).BindInt(2, static_cast<int>(kind));
    std::optional<std::string> value;
    if (select_.Step())
        value = select_.ColumnText(0);
    // Ends the read. A statement left on its row would hold its snapshot open, and this connection
    // would miss later commits by the writer.
    select_.Reset();
    return value;
}

std::optional<double> PrefsStore::ReadNumber(const std::string& key, Kind kind) {
    select_.Reset();
    select_.BindText(1, key).BindInt(2, static_cast<int>(kind));
    std::optional<double> value;
    if (select_.Step())
        value = select_.ColumnDouble(0);
    select_.Reset();
    return value;
}

PrefsStore::Result PrefsStore::Run(SqlStatement& statement) {
    Result result;
    // Error and busy flag are copied here because the Reset below clears both.
    if (!statement.Run())
        result = {statement.Error(), statement.Busy()};
    statement.Reset();
    return result;
}

PrefsStore::Result PrefsStore::Write(const std::string& key, Kind kind, const std::string& value) {
    upsert_.Reset();
    upsert_.BindText(1, key).BindInt(2, static_cast<int>(kind)).BindText(3, value);
    return Run(upsert_);
}

PrefsStore::Result PrefsStore::WriteNumber(const std::string& key, Kind kind, double value) {
    upsert_.Reset();
    upsert_.BindText(1, key).BindInt(2, static_cast<int>(kind)).BindDouble(3, value);
    return Run(upsert_);
}

bool PrefsStore::Has(const std::string& key) {
    has_.Reset();
    has_.BindText(1, key);
    bool found = has_.Step();
    has_.Reset();
    return found;
}

PrefsStore::Result PrefsStore::Delete(const std::string& key) {
    delete_.Reset();
    delete_.BindText(1, key);
    return Run(delete_);
}

PrefsStore::Result PrefsStore::DeleteAll() {
    deleteAll_.Reset();
    return Run(deleteAll_);
}

PrefsStore::Result PrefsStore::Checkpoint() {
    // Only the error is filled in and busy stays false, so the queue doesn't retry a failed
    // checkpoint. Committed writes don't depend on it.
    return {db_.Execute("PRAGMA wal_checkpoint(PASSIVE);")};
}

}  // namespace platform
