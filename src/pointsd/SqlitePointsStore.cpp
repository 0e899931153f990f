/*
 * Keeps clients, achievements, sign-ins, accounts, sessions and attempt buckets in one SQLite
 * file. Open comes before any other call: it migrates the schema and prepares the statements that
 * the writing methods share. The connection db_ and its statements are used under mutex_, while
 * FindClient and Achievements borrow a PointsReader from a pool with a lock of its own. Credits
 * pass through credits_ to CommitGroup, which writes a group in one transaction. Helpers such as
 * TryCredit, FindSignIn, Consume and CreditUnsent take no lock; their callers hold mutex_ and, for
 * writes that belong together, an open transaction.
 */
#include "pointsd/SqlitePointsStore.h"

#include <iterator>
#include <limits>

#include "platform/core/Log.h"

namespace pointsd {

using platform::Log;
using platform::SqlStatement;

// One group at a time: the file has one writer.
SqlitePointsStore::SqlitePointsStore()
    : credits_(1, [this](const std::vector<const PendingCredit*>& group) {
          return CommitGroup(group);
      }) {}

std::string SqlitePointsStore::Open(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Each pooled reader opens the path for itself, and SQLite gives every connection to an
    // in-memory or unnamed database a separate, empty one, so readers would never see what was
    // written here.
    if (path.empty() || path == ":memory:")
        return "the database must be a file";
    path_ = path;
    std::string error = db_.Open(path);
    // WAL with synchronous=FULL: each commit is on the disk before it is answered, so neither
    // a crash nor a power loss takes back a credit answered 200 (NORMAL would lose the last
    // commits to a power loss). Credits share their commits, which keeps the syncs few.
    if (error.empty())
        error = db_.Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    if (error.empty())
        error = MigrateSchema();
    // Comes after the migration because SQLite looks up tables and columns when it prepares a
    // statement; on a new file there would be none yet.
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
    // The market: accounts, their sessions and the games linked to them. A game linked before
    // accounts existed was linked to nothing, so it is unlinked and signs in again.
    "CREATE TABLE accounts (id INTEGER PRIMARY KEY, email TEXT NOT NULL UNIQUE, password_hash "
    "TEXT NOT NULL, created_at INTEGER NOT NULL);"
    "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, account_id INTEGER NOT NULL "
    "REFERENCES accounts(id), expires_at INTEGER NOT NULL);"
    "ALTER TABLE clients ADD COLUMN account_id INTEGER REFERENCES accounts(id);"
    "ALTER TABLE clients ADD COLUMN linked_at INTEGER;"
    "UPDATE clients SET linked = 0;"
    "CREATE INDEX clients_by_account ON clients (account_id);"
    "ALTER TABLE achievements ADD COLUMN account_id INTEGER REFERENCES accounts(id);"
    "ALTER TABLE achievements ADD COLUMN points INTEGER;"
    "ALTER TABLE achievements ADD COLUMN sent_at INTEGER;"
    "CREATE INDEX achievements_by_account ON achievements (account_id, earned_at);",
    // Attempt buckets, each kept as the time (ms) at which it is full again; a full bucket is
    // the same as none, so those are removed.
    "CREATE TABLE attempt_buckets (key TEXT PRIMARY KEY, full_again INTEGER NOT NULL);"
    "CREATE INDEX attempt_buckets_by_time ON attempt_buckets (full_again);",
};
// Three entries make this version 3. A schema change is a new entry at the end: editing an old one
// would not reach databases that have already passed it.
constexpr std::int64_t kSchemaVersion = std::size(kMigrations);

}  // namespace

std::string SqlitePointsStore::MigrateSchema() {
    // BEGIN IMMEDIATE takes the write lock before the version is read, so two servers starting on
    // the same file cannot both apply a step. SQLite's schema changes are transactional, so a step
    // that fails also undoes the ones before it.
    std::string error = db_.Execute(
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL); BEGIN IMMEDIATE;");
    if (error.empty())
        error = ApplyMigrations();
    db_.Execute(error.empty() ? "COMMIT;" : "ROLLBACK;");
    return error;
}

std::string SqlitePointsStore::ApplyMigrations() {
    SqlStatement read = db_.Prepare("SELECT MAX(version) FROM schema_version");
    // MAX over an empty table still yields one row, holding NULL, which SQLite converts to the
    // integer 0; a new file therefore starts at the first migration.
    std::int64_t version = read.Step() ? read.ColumnInt(0) : 0;
    if (!read.Error().empty())
        return read.Error();
    // Ends the query, so that no open read stands in the way of the schema changes below.
    read.Reset();
    // A file written by a newer server is refused, as its tables may no longer fit the statements
    // used here.
    if (version > kSchemaVersion) {
        return "the database has schema version " + std::to_string(version) +
               ", newer than this server's " + std::to_string(kSchemaVersion);
    }
    // A file at version 1 runs entries 1 and 2 and ends at version 3; one already at version 3
    // runs none and is left unwritten.
    for (std::int64_t step = version; step < kSchemaVersion; ++step) {
        if (std::string error = db_.Execute(kMigrations[step]); !error.empty())
            return error;
    }
    if (version == kSchemaVersion)
        return "";
    // The old row is removed first, so the table holds just the current version.
    if (std::string error = db_.Execute("DELETE FROM schema_version;"); !error.empty())
        return error;
    SqlStatement write = db_.Prepare("INSERT INTO schema_version (version) VALUES (?1)");
    write.BindInt(1, kSchemaVersion);
    return write.Run() ? "" : write.Error();
}

std::string SqlitePointsStore::PrepareStatements() {
    insertClient_ = db_.Prepare("INSERT INTO clients (key_hash, created_at) VALUES (?1, ?2)");
    // The index achievements_by_client has these three columns in this order, so a count walks one
    // short index range however large the table grows.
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
    linkClient_ =
        db_.Prepare("UPDATE clients SET linked = 1, account_id = ?2, linked_at = ?3 WHERE id = ?1");
    // Copies the client's present account into each entry, so the credit stays with that account
    // if the client is unlinked later. Without an account the EXISTS fails and the entries stay
    // unsent, waiting for a link.
    markSent_ = db_.Prepare(
        "UPDATE achievements SET is_sent = 1, sent_at = ?2, account_id = (SELECT account_id "
        "FROM clients WHERE id = ?1) WHERE client_id = ?1 AND is_sent = 0 AND EXISTS (SELECT 1 "
        "FROM clients WHERE id = ?1 AND account_id IS NOT NULL)");
    // IMMEDIATE takes the write lock at the start. A plain BEGIN would take it at the first write,
    // when another connection could have changed the rows already counted or checked.
    begin_ = db_.Prepare("BEGIN IMMEDIATE");
    commit_ = db_.Prepare("COMMIT");
    rollback_ = db_.Prepare("ROLLBACK");
    for (SqlStatement* s :
         {&insertClient_, &countSince_, &insertEntry_, &insertSignIn_, &findSignIn_, &useSignIn_,
          &linkClient_, &markSent_, &begin_, &commit_, &rollback_}) {
        // A statement that could not be prepared makes Open fail here, not some later request.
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
    // Needed after a failure too: SQLite refuses new bindings on a statement that has run and was
    // not reset, so one error would spoil the calls after it.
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

// Inserts the row, then reads it back through a pooled reader to learn its id. The insert stands
// outside any transaction, so it has committed by itself and the reader's connection can see it. A
// key hash that exists already breaks the UNIQUE constraint and gives nullopt.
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
    // reader_ is null when TakeReader could not open one; users of the lease test for that before
    // they call through it, and nothing goes back to the pool.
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

// Prefers an idle reader and opens another when there is none, so the pool grows to the largest
// number of reads that ran at once and does not shrink. The lock covers only the list: opening the
// file happens outside it, so other threads can take and return readers meanwhile. path_ is read
// without a lock because only Open sets it.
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

// The bound is inclusive, so an entry earned exactly at dayStart counts towards that day. A pooled
// reader could not do this job, as it sees committed entries only.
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
    // Takes no lock: CommitGroup locks mutex_ itself, and holding it here while waiting for the
    // answer would keep the group from running.
    return credits_.Submit(PendingCredit{clientId, rule, dayStart, now});
}

// Each credit counts the ones before it in the group (the same connection and transaction).
// A failed commit fails the whole group: none of it was written.
std::vector<SqlitePointsStore::AddResult> SqlitePointsStore::CommitGroup(
    const std::vector<const PendingCredit*>& group) {
    // Starting from Failed gives every credit its answer when the transaction cannot begin.
    std::vector<AddResult> results(group.size(), AddResult::Failed);
    std::lock_guard lock(mutex_);
    if (!Begin())
        return results;
    bool wrote = false;
    for (std::size_t i = 0; i < group.size(); ++i) {
        // With a daily limit of 2 and one entry already there today, three equal credits in a
        // group give Added, DailyLimit, DailyLimit, and one row is committed.
        results[i] = TryCredit(*group[i]);
        wrote = wrote || results[i] == AddResult::Added;
    }
    if (wrote && !Commit()) {
        // SQLite can leave the transaction open when COMMIT fails, and the next BEGIN would then
        // be refused. Limit answers become Failed as well, since they may have counted entries
        // that are now undone.
        Rollback();
        results.assign(group.size(), AddResult::Failed);
    } else if (!wrote) {
        // Every credit was refused or failed, so the transaction is ended without a commit and its
        // sync to disk.
        Rollback();
    }
    return results;
}

// Inside the group's transaction. A failed insert leaves nothing behind (a statement is
// undone whole), so it does not touch the group's other credits.
SqlitePointsStore::AddResult SqlitePointsStore::TryCredit(const PendingCredit& credit) {
    // The smallest possible time, so that the count for the total limit leaves out no entry.
    constexpr std::int64_t kEver = std::numeric_limits<std::int64_t>::min();
    const AchievementRule& rule = credit.rule;
    // A limit of 0 or less means no limit and skips the count. With a daily limit of 3 and 3
    // entries since dayStart, 3 >= 3 refuses the fourth. The daily limit is tested first, so a
    // credit over both limits answers DailyLimit.
    if (rule.dailyLimit > 0 &&
        CountSince(credit.clientId, rule.id, credit.dayStart) >= rule.dailyLimit) {
        return AddResult::DailyLimit;
    }
    if (rule.totalLimit > 0 && CountSince(credit.clientId, rule.id, kEver) >= rule.totalLimit)
        return AddResult::TotalLimit;
    insertEntry_.BindInt(1, credit.clientId).BindInt(2, rule.id).BindInt(3, credit.now);
    return RunOnce(insertEntry_, "AddAchievement") ? AddResult::Added : AddResult::Failed;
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
    // The token hash is the primary key, so a hash stored before makes the insert fail and the
    // method return false. The column used starts at 0 by default.
    insertSignIn_.BindText(1, tokenHash).BindInt(2, clientId).BindInt(3, expiresAt);
    return RunOnce(insertSignIn_, "CreateSignIn");
}

// Sets clientId to the token's client, or to 0 when there is no such token. A token both used and
// expired answers Used, because that is tested first. One that expires at 1000 is usable at 999
// and expired at 1000.
SqlitePointsStore::SignInResult SqlitePointsStore::FindSignIn(const std::string& tokenHash,
                                                              std::int64_t now,
                                                              std::int64_t& clientId) {
    findSignIn_.BindText(1, tokenHash);
    bool found = findSignIn_.Step();
    clientId = found ? findSignIn_.ColumnInt(0) : 0;
    std::int64_t expiresAt = found ? findSignIn_.ColumnInt(1) : 0;
    bool used = found && findSignIn_.ColumnInt(2) != 0;
    // The columns are copied out above because the row is gone after the reset.
    findSignIn_.Reset();
    if (!found)
        return SignInResult::Unknown;
    if (used)
        return SignInResult::Used;
    return now >= expiresAt ? SignInResult::Expired : SignInResult::Usable;
}

// Changes nothing, so the answer holds only for this moment; ConsumeSignIn looks the token up
// again before it links.
SqlitePointsStore::SignInResult SqlitePointsStore::CheckSignIn(const std::string& tokenHash,
                                                               std::int64_t now) {
    std::lock_guard lock(mutex_);
    std::int64_t clientId = 0;
    return FindSignIn(tokenHash, now, clientId);
}

SqlitePointsStore::SignInResult SqlitePointsStore::ConsumeSignIn(const std::string& tokenHash,
                                                                 std::int64_t accountId,
                                                                 std::int64_t now) {
    std::lock_guard lock(mutex_);
    // The lookup, the mark and the link share one transaction, so two requests with the same token
    // cannot both find it usable, and a token is not spent without its link.
    if (!Begin())
        return SignInResult::Failed;
    SignInResult result = Consume(tokenHash, accountId, now);
    if (result == SignInResult::Linked) {
        if (!Commit())
            result = SignInResult::Failed;
    } else {
        // Also undoes the used mark when the link after it failed, which leaves the token good for
        // another try.
        Rollback();
    }
    return result;
}

SqlitePointsStore::SignInResult SqlitePointsStore::Consume(const std::string& tokenHash,
                                                           std::int64_t accountId,
                                                           std::int64_t now) {
    std::int64_t clientId = 0;
    SignInResult found = FindSignIn(tokenHash, now, clientId);
    if (found != SignInResult::Usable)
        return found;
    useSignIn_.BindText(1, tokenHash);
    // Sets the account whatever it was before, so a client already linked moves to the new
    // account. Entries sent earlier keep the account they were sent to.
    linkClient_.BindInt(1, clientId).BindInt(2, accountId).BindInt(3, now);
    if (!RunOnce(useSignIn_, "ConsumeSignIn") || !RunOnce(linkClient_, "ConsumeSignIn")) {
        return SignInResult::Failed;
    }
    return SignInResult::Linked;
}

std::optional<std::int64_t> SqlitePointsStore::MarkSent(std::int64_t clientId,
                                                        const std::vector<AchievementRule>& rules,
                                                        std::int64_t now) {
    std::lock_guard lock(mutex_);
    if (!Begin())
        return std::nullopt;
    // Counted before the update, since afterwards none would be left unsent. The EXISTS condition
    // is the same as in markSent_, so the number returned matches the entries marked, and a client
    // without an account gets 0.
    SqlStatement count = db_.Prepare(
        "SELECT COUNT(*) FROM achievements WHERE client_id = ?1 AND is_sent = 0 AND EXISTS "
        "(SELECT 1 FROM clients WHERE id = ?1 AND account_id IS NOT NULL)");
    count.BindInt(1, clientId);
    std::int64_t unsent = count.Step() ? count.ColumnInt(0) : 0;
    count.Reset();
    // A failure at any step rolls back the prices together with the marks, so the entries stay
    // unsent and a later call can send them.
    if (!CreditUnsent(clientId, rules, now) || !Commit()) {
        Rollback();
        return std::nullopt;
    }
    return unsent;
}

// Inside a transaction: prices the unsent entries by their rules, then marks them sent to the
// client's account.
bool SqlitePointsStore::CreditUnsent(std::int64_t clientId,
                                     const std::vector<AchievementRule>& rules, std::int64_t now) {
    // The is_sent condition fixes an entry's price once it is sent: three entries sent at 10
    // points each stay at 10 if the rule later changes to 20. An entry that no rule matches keeps
    // NULL points, which Credits reports as 0.
    SqlStatement price = db_.Prepare(
        "UPDATE achievements SET points = ?3 WHERE client_id = ?1 AND achievement_id = ?2 AND "
        "is_sent = 0");
    for (const AchievementRule& rule : rules) {
        price.BindInt(1, clientId).BindInt(2, rule.id).BindInt(3, rule.points);
        if (!RunOnce(price, "MarkSent"))
            return false;
    }
    // Must follow the pricing, which finds its entries by is_sent = 0 and would match none after
    // this.
    markSent_.BindInt(1, clientId).BindInt(2, now);
    return RunOnce(markSent_, "MarkSent");
}

std::optional<std::int64_t> SqlitePointsStore::CreateAccount(const std::string& email,
                                                             const std::string& passwordHash,
                                                             std::int64_t now) {
    std::lock_guard lock(mutex_);
    // RETURNING hands over the new id without a second query. An email already present breaks the
    // UNIQUE constraint, so Step yields no row and the caller gets nullopt.
    SqlStatement insert = db_.Prepare(
        "INSERT INTO accounts (email, password_hash, created_at) VALUES (?1, ?2, ?3) RETURNING id");
    insert.BindText(1, email).BindText(2, passwordHash).BindInt(3, now);
    if (!insert.Step())
        return std::nullopt;
    std::int64_t id = insert.ColumnInt(0);
    // The id is read first because the reset discards the row. Outside a transaction SQLite
    // commits the insert when the statement ends, so this happens before the id is returned.
    insert.Reset();
    return id;
}

std::optional<SqlitePointsStore::Account> SqlitePointsStore::FindAccount(const std::string& email) {
    std::lock_guard lock(mutex_);
    SqlStatement find = db_.Prepare("SELECT id, password_hash FROM accounts WHERE email = ?1");
    find.BindText(1, email);
    if (!find.Step())
        return std::nullopt;
    return Account{find.ColumnInt(0), email, find.ColumnText(1)};
}

bool SqlitePointsStore::CreateSession(const std::string& tokenHash, std::int64_t accountId,
                                      std::int64_t now, std::int64_t expiresAt) {
    std::lock_guard lock(mutex_);
    // Clearing the account's expired sessions whenever it gets a new one keeps them from piling
    // up; its sessions that are still valid stay. The two statements need no transaction, because
    // if the insert fails only expired rows are gone.
    SqlStatement expired =
        db_.Prepare("DELETE FROM sessions WHERE account_id = ?1 AND expires_at <= ?2");
    expired.BindInt(1, accountId).BindInt(2, now);
    SqlStatement insert = db_.Prepare(
        "INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?1, ?2, ?3)");
    insert.BindText(1, tokenHash).BindInt(2, accountId).BindInt(3, expiresAt);
    return RunOnce(expired, "CreateSession") && RunOnce(insert, "CreateSession");
}

std::optional<SqlitePointsStore::Session> SqlitePointsStore::FindSession(
    const std::string& tokenHash, std::int64_t now) {
    std::lock_guard lock(mutex_);
    // A session that expires at 1000 is found at 999 and not at 1000, which agrees with the
    // clean-up in CreateSession. Unknown and expired tokens both give nullopt.
    SqlStatement find = db_.Prepare(
        "SELECT a.id, a.email FROM sessions s JOIN accounts a ON a.id = s.account_id WHERE "
        "s.token_hash = ?1 AND s.expires_at > ?2");
    find.BindText(1, tokenHash).BindInt(2, now);
    if (!find.Step())
        return std::nullopt;
    return Session{find.ColumnInt(0), find.ColumnText(1)};
}

bool SqlitePointsStore::DeleteSession(const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    SqlStatement remove = db_.Prepare("DELETE FROM sessions WHERE token_hash = ?1");
    remove.BindText(1, tokenHash);
    // Deleting a token that does not exist succeeds as well; false means the statement itself
    // failed.
    return RunOnce(remove, "DeleteSession");
}

std::optional<std::vector<SqlitePointsStore::LinkedGame>> SqlitePointsStore::LinkedGames(
    std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    SqlStatement list = db_.Prepare(
        "SELECT id, linked_at FROM clients WHERE account_id = ?1 ORDER BY linked_at, id");
    list.BindInt(1, accountId);
    std::vector<LinkedGame> games;
    while (list.Step())
        games.push_back({list.ColumnInt(0), list.ColumnInt(1)});
    // Step returns false both at the end of the rows and on an error, so this check keeps a list
    // that was cut short from passing as complete. An account with no games gives an empty list,
    // not nullopt.
    if (!list.Error().empty())
        return std::nullopt;
    return games;
}

bool SqlitePointsStore::Unlink(std::int64_t accountId, std::int64_t clientId) {
    std::lock_guard lock(mutex_);
    // The account condition lets an account unlink only its own games. The returned row shows that
    // one matched; a client linked elsewhere or not at all gives none, and so false. Entries
    // already sent stay with the account, and unsent ones wait for the next link.
    SqlStatement unlink = db_.Prepare(
        "UPDATE clients SET linked = 0, account_id = NULL, linked_at = NULL WHERE id = ?1 AND "
        "account_id = ?2 RETURNING id");
    unlink.BindInt(1, clientId).BindInt(2, accountId);
    bool unlinked = unlink.Step();
    if (!unlink.Error().empty())
        Log::Error("SqlitePointsStore::Unlink() - {}", unlink.Error());
    return unlinked;
}

std::optional<std::vector<SqlitePointsStore::Credit>> SqlitePointsStore::Credits(
    std::int64_t accountId) {
    std::lock_guard lock(mutex_);
    // Only markSent_ fills an entry's account_id, so unsent entries do not appear here. The id
    // breaks ties between entries earned at the same time, which keeps the order stable.
    SqlStatement list = db_.Prepare(
        "SELECT client_id, achievement_id, COALESCE(points, 0), earned_at, sent_at FROM "
        "achievements WHERE account_id = ?1 ORDER BY earned_at, id");
    list.BindInt(1, accountId);
    std::vector<Credit> credits;
    while (list.Step()) {
        credits.push_back({list.ColumnInt(0), static_cast<std::int32_t>(list.ColumnInt(1)),
                           list.ColumnInt(2), list.ColumnInt(3), list.ColumnInt(4)});
    }
    if (!list.Error().empty())
        return std::nullopt;
    return credits;
}

bool SqlitePointsStore::TakeAttempt(const std::string& key, std::int64_t nowMs,
                                    std::int64_t intervalMs, std::int64_t burst) {
    std::lock_guard lock(mutex_);
    // Clears the refilled buckets of every key, not just this one, so the table holds only keys
    // with recent attempts. The index on full_again finds them without a full scan.
    SqlStatement full = db_.Prepare("DELETE FROM attempt_buckets WHERE full_again < ?1");
    full.BindInt(1, nowMs);
    if (!RunOnce(full, "TakeAttempt"))
        return false;
    // With an interval of 1000, a burst of 3 and the time at 10000, the slack ?4 is 2000. Three
    // attempts move full_again to 11000, 12000 and 13000; the fourth finds it 3000 ahead, so the
    // WHERE stops the update. At 11000 it is 2000 ahead and one more attempt passes. Doing the
    // test and the update in one statement leaves no gap for another writer.
    SqlStatement take = db_.Prepare(
        "INSERT INTO attempt_buckets (key, full_again) VALUES (?1, ?2 + ?3) ON CONFLICT (key) DO "
        "UPDATE SET full_again = MAX(full_again, ?2) + ?3 WHERE MAX(full_again, ?2) - ?2 <= ?4 "
        "RETURNING full_again");
    take.BindText(1, key)
        .BindInt(2, nowMs)
        .BindInt(3, intervalMs)
        .BindInt(4, intervalMs * (burst - 1));
    // A refused attempt updates nothing, so RETURNING yields no row and the bucket stays as it
    // was; refused attempts do not lengthen the wait.
    bool taken = take.Step();
    if (!take.Error().empty())
        Log::Error("SqlitePointsStore::TakeAttempt() - {}", take.Error());
    return taken;
}

}  // namespace pointsd
