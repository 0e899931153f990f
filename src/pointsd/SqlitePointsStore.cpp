#include "pointsd/SqlitePointsStore.h"

#include <iterator>
#include <limits>

#include "platform/core/Log.h"

namespace pointsd {

using platform::Log;
using platform::SqlStatement;

std::string SqlitePointsStore::Open(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (path.empty() || path == ":memory:")
        return "the database must be a file";
    path_ = path;
    std::string error = db_.Open(path);
    // WAL with synchronous=NORMAL: a crash of the server never loses a committed write and no
    // power loss corrupts the file (it may roll back the last commits); FULL would sync the
    // journal on every commit and halve the request rate.
    if (error.empty())
        error = db_.Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    if (error.empty())
        error = MigrateSchema();
    if (error.empty())
        error = PrepareStatements();
    return error;
}

namespace {

// The schema's history: entry N brings a database at version N to version N + 1. Version 1
// creates the tables of the files written before the version was kept, so it leaves those as
// they are.
constexpr const char* kMigrations[] = {
    "CREATE TABLE IF NOT EXISTS clients (id INTEGER PRIMARY KEY, key_hash TEXT NOT NULL "
    "UNIQUE, linked INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements (id INTEGER PRIMARY KEY, client_id INTEGER NOT "
    "NULL REFERENCES clients(id), achievement_id INTEGER NOT NULL, earned_at INTEGER NOT "
    "NULL, is_sent INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS achievements_by_client ON achievements (client_id, "
    "achievement_id, earned_at);"
    "CREATE TABLE IF NOT EXISTS sign_ins (token_hash TEXT PRIMARY KEY, client_id INTEGER NOT "
    "NULL REFERENCES clients(id), expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT "
    "0);",
};
constexpr std::int64_t kSchemaVersion = std::size(kMigrations);

}  // namespace

std::string SqlitePointsStore::MigrateSchema() {
    std::string error = db_.Execute(
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL); BEGIN IMMEDIATE;");
    if (error.empty())
        error = ApplyMigrations();
    db_.Execute(error.empty() ? "COMMIT;" : "ROLLBACK;");
    return error;
}

std::string SqlitePointsStore::ApplyMigrations() {
    SqlStatement read = db_.Prepare("SELECT MAX(version) FROM schema_version");
    std::int64_t version = read.Step() ? read.ColumnInt(0) : 0;
    if (!read.Error().empty())
        return read.Error();
    read.Reset();
    if (version > kSchemaVersion) {
        return "the database has schema version " + std::to_string(version) +
               ", newer than this server's " + std::to_string(kSchemaVersion);
    }
    for (std::int64_t step = version; step < kSchemaVersion; ++step) {
        if (std::string error = db_.Execute(kMigrations[step]); !error.empty())
            return error;
    }
    if (version == kSchemaVersion)
        return "";
    if (std::string error = db_.Execute("DELETE FROM schema_version;"); !error.empty())
        return error;
    SqlStatement write = db_.Prepare("INSERT INTO schema_version (version) VALUES (?1)");
    write.BindInt(1, kSchemaVersion);
    return write.Run() ? "" : write.Error();
}

std::string SqlitePointsStore::PrepareStatements() {
    insertClient_ = db_.Prepare("INSERT INTO clients (key_hash, created_at) VALUES (?1, ?2)");
    countSince_ = db_.Prepare(
        "SELECT COUNT(*) FROM achievements WHERE client_id = ?1 AND achievement_id = ?2 AND "
        "earned_at >= ?3");
    insertEntry_ = db_.Prepare(
        "INSERT INTO achievements (client_id, achievement_id, earned_at) VALUES (?1, ?2, ?3)");
    insertSignIn_ =
        db_.Prepare("INSERT INTO sign_ins (token_hash, client_id, expires_at) VALUES (?1, ?2, ?3)");
    findSignIn_ =
        db_.Prepare("SELECT client_id, expires_at, used FROM sign_ins WHERE token_hash = ?1");
    useSignIn_ = db_.Prepare("UPDATE sign_ins SET used = 1 WHERE token_hash = ?1");
    linkClient_ = db_.Prepare("UPDATE clients SET linked = 1 WHERE id = ?1");
    markSent_ =
        db_.Prepare("UPDATE achievements SET is_sent = 1 WHERE client_id = ?1 AND is_sent = 0");
    begin_ = db_.Prepare("BEGIN IMMEDIATE");
    commit_ = db_.Prepare("COMMIT");
    rollback_ = db_.Prepare("ROLLBACK");
    for (SqlStatement* s :
         {&insertClient_, &countSince_, &insertEntry_, &insertSignIn_, &findSignIn_, &useSignIn_,
          &linkClient_, &markSent_, &begin_, &commit_, &rollback_}) {
        if (!s->IsValid())
            return s->Error();
    }
    return "";
}

namespace {

// Runs a statement that returns no rows and makes it reusable; false (and a log line) on error.
bool RunOnce(SqlStatement& statement, const char* what) {
    bool ok = statement.Run();
    if (!ok)
        Log::Error("SqlitePointsStore::{}() - {}", what, statement.Error());
    statement.Reset();
    return ok;
}

}  // namespace

bool SqlitePointsStore::Begin() {
    return RunOnce(begin_, "Begin");
}
bool SqlitePointsStore::Commit() {
    return RunOnce(commit_, "Commit");
}
void SqlitePointsStore::Rollback() {
    RunOnce(rollback_, "Rollback");
}

std::optional<std::int64_t> SqlitePointsStore::CreateClient(const std::string& keyHash,
                                                            std::int64_t now) {
    {
        std::lock_guard lock(mutex_);
        insertClient_.BindText(1, keyHash).BindInt(2, now);
        if (!RunOnce(insertClient_, "CreateClient"))
            return std::nullopt;
    }
    auto client = FindClient(keyHash);
    if (!client)
        return std::nullopt;
    return client->id;
}

// A reader borrowed from the pool for one query.
class SqlitePointsStore::ReaderLease {
public:
    explicit ReaderLease(SqlitePointsStore& store) : store_(store), reader_(store.TakeReader()) {}
    ~ReaderLease() {
        if (reader_)
            store_.ReturnReader(std::move(reader_));
    }
    PointsReader* operator->() const { return reader_.get(); }
    explicit operator bool() const { return reader_ != nullptr; }

private:
    SqlitePointsStore& store_;
    std::unique_ptr<PointsReader> reader_;
};

std::unique_ptr<PointsReader> SqlitePointsStore::TakeReader() {
    {
        std::lock_guard lock(readersMutex_);
        if (!readers_.empty()) {
            std::unique_ptr<PointsReader> reader = std::move(readers_.back());
            readers_.pop_back();
            return reader;
        }
    }
    auto reader = std::make_unique<PointsReader>();
    std::string error = reader->Open(path_);
    if (!error.empty()) {
        Log::Error("SqlitePointsStore::TakeReader() - {}", error);
        return nullptr;
    }
    return reader;
}

void SqlitePointsStore::ReturnReader(std::unique_ptr<PointsReader> reader) {
    std::lock_guard lock(readersMutex_);
    readers_.push_back(std::move(reader));
}

std::optional<SqlitePointsStore::Client> SqlitePointsStore::FindClient(const std::string& keyHash) {
    ReaderLease reader(*this);
    if (!reader)
        return std::nullopt;
    return reader->FindClient(keyHash);
}

std::int64_t SqlitePointsStore::CountSince(std::int64_t clientId, std::int32_t achievementId,
                                           std::int64_t since) {
    countSince_.BindInt(1, clientId).BindInt(2, achievementId).BindInt(3, since);
    std::int64_t count = countSince_.Step() ? countSince_.ColumnInt(0) : 0;
    countSince_.Reset();
    return count;
}

SqlitePointsStore::AddResult SqlitePointsStore::AddAchievement(std::int64_t clientId,
                                                               const AchievementRule& rule,
                                                               std::int64_t dayStart,
                                                               std::int64_t now) {
    std::lock_guard lock(mutex_);
    if (!Begin())
        return AddResult::Failed;
    constexpr std::int64_t kEver = std::numeric_limits<std::int64_t>::min();
    AddResult result = AddResult::Added;
    if (rule.dailyLimit > 0 && CountSince(clientId, rule.id, dayStart) >= rule.dailyLimit) {
        result = AddResult::DailyLimit;
    } else if (rule.totalLimit > 0 && CountSince(clientId, rule.id, kEver) >= rule.totalLimit) {
        result = AddResult::TotalLimit;
    } else {
        insertEntry_.BindInt(1, clientId).BindInt(2, rule.id).BindInt(3, now);
        if (!RunOnce(insertEntry_, "AddAchievement"))
            result = AddResult::Failed;
    }
    if (result == AddResult::Added) {
        if (!Commit())
            result = AddResult::Failed;
    } else {
        Rollback();
    }
    return result;
}

std::optional<std::vector<SqlitePointsStore::Entry>> SqlitePointsStore::Achievements(
    std::int64_t clientId) {
    ReaderLease reader(*this);
    if (!reader)
        return std::nullopt;
    return reader->Achievements(clientId);
}

bool SqlitePointsStore::CreateSignIn(const std::string& tokenHash, std::int64_t clientId,
                                     std::int64_t expiresAt) {
    std::lock_guard lock(mutex_);
    insertSignIn_.BindText(1, tokenHash).BindInt(2, clientId).BindInt(3, expiresAt);
    return RunOnce(insertSignIn_, "CreateSignIn");
}

SqlitePointsStore::SignInResult SqlitePointsStore::ConsumeSignIn(const std::string& tokenHash,
                                                                 std::int64_t now) {
    std::lock_guard lock(mutex_);
    if (!Begin())
        return SignInResult::Failed;
    SignInResult result = Consume(tokenHash, now);
    if (result == SignInResult::Linked) {
        if (!Commit())
            result = SignInResult::Failed;
    } else {
        Rollback();
    }
    return result;
}

SqlitePointsStore::SignInResult SqlitePointsStore::Consume(const std::string& tokenHash,
                                                           std::int64_t now) {
    findSignIn_.BindText(1, tokenHash);
    bool found = findSignIn_.Step();
    std::int64_t clientId = found ? findSignIn_.ColumnInt(0) : 0;
    std::int64_t expiresAt = found ? findSignIn_.ColumnInt(1) : 0;
    bool used = found && findSignIn_.ColumnInt(2) != 0;
    findSignIn_.Reset();
    if (!found)
        return SignInResult::Unknown;
    if (used)
        return SignInResult::Used;
    if (now >= expiresAt)
        return SignInResult::Expired;
    useSignIn_.BindText(1, tokenHash);
    linkClient_.BindInt(1, clientId);
    if (!RunOnce(useSignIn_, "ConsumeSignIn") || !RunOnce(linkClient_, "ConsumeSignIn")) {
        return SignInResult::Failed;
    }
    return SignInResult::Linked;
}

std::optional<std::int64_t> SqlitePointsStore::MarkSent(std::int64_t clientId) {
    std::lock_guard lock(mutex_);
    if (!Begin())
        return std::nullopt;
    SqlStatement count =
        db_.Prepare("SELECT COUNT(*) FROM achievements WHERE client_id = ?1 AND is_sent = 0");
    count.BindInt(1, clientId);
    std::int64_t unsent = count.Step() ? count.ColumnInt(0) : 0;
    count.Reset();
    markSent_.BindInt(1, clientId);
    if (!RunOnce(markSent_, "MarkSent") || !Commit()) {
        Rollback();
        return std::nullopt;
    }
    return unsent;
}

}  // namespace pointsd
