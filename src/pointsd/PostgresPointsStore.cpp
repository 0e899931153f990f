#include "pointsd/PostgresPointsStore.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <numeric>

#include "platform/core/Log.h"

namespace pointsd {
namespace {

using platform::Log;

// The schema's history: entry N brings a database at version N to version N + 1.
constexpr const char* kMigrations[] = {
    "CREATE TABLE clients (id BIGSERIAL PRIMARY KEY, key_hash TEXT NOT NULL UNIQUE, linked "
    "BOOLEAN NOT NULL DEFAULT FALSE, created_at BIGINT NOT NULL);"
    "CREATE TABLE achievements (id BIGSERIAL PRIMARY KEY, client_id BIGINT NOT NULL "
    "REFERENCES clients(id), achievement_id INTEGER NOT NULL, earned_at BIGINT NOT NULL, "
    "is_sent BOOLEAN NOT NULL DEFAULT FALSE);"
    "CREATE INDEX achievements_by_client ON achievements (client_id, achievement_id, "
    "earned_at);"
    "CREATE TABLE sign_ins (token_hash TEXT PRIMARY KEY, client_id BIGINT NOT NULL REFERENCES "
    "clients(id), expires_at BIGINT NOT NULL, used BOOLEAN NOT NULL DEFAULT FALSE);",
    // The market: accounts, their sessions and the games linked to them. A game linked before
    // accounts existed was linked to nothing, so it is unlinked and signs in again.
    "CREATE TABLE accounts (id BIGSERIAL PRIMARY KEY, email TEXT NOT NULL UNIQUE, "
    "password_hash TEXT NOT NULL, created_at BIGINT NOT NULL);"
    "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, account_id BIGINT NOT NULL REFERENCES "
    "accounts(id), expires_at BIGINT NOT NULL);"
    "ALTER TABLE clients ADD COLUMN account_id BIGINT REFERENCES accounts(id), ADD COLUMN "
    "linked_at BIGINT;"
    "UPDATE clients SET linked = FALSE;"
    "CREATE INDEX clients_by_account ON clients (account_id);"
    "ALTER TABLE achievements ADD COLUMN account_id BIGINT REFERENCES accounts(id), ADD COLUMN "
    "points INTEGER, ADD COLUMN sent_at BIGINT;"
    "CREATE INDEX achievements_by_account ON achievements (account_id, earned_at);",
    // Attempt buckets, each kept as the time (ms) at which it is full again; a full bucket is
    // the same as none, so those are removed.
    "CREATE TABLE attempt_buckets (key TEXT PRIMARY KEY, full_again BIGINT NOT NULL);"
    "CREATE INDEX attempt_buckets_by_time ON attempt_buckets (full_again);",
    // A credit in one statement, so one round trip: locks the client's row, counts its entries
    // and adds one within the limits. Each statement of the (volatile) function reads what was
    // committed before it began, so the count after the lock sees every earlier credit.
    // Answers 0 added, 1 daily limit, 2 total limit, -1 no such client.
    "CREATE OR REPLACE FUNCTION credit_achievement(client BIGINT, achievement INTEGER, day_start "
    "BIGINT, "
    "now BIGINT, daily_limit INTEGER, total_limit INTEGER) RETURNS INTEGER LANGUAGE plpgsql AS $$ "
    "DECLARE today BIGINT; ever BIGINT; "
    "BEGIN "
    "PERFORM 1 FROM clients WHERE id = client FOR UPDATE; "
    "IF NOT FOUND THEN RETURN -1; END IF; "
    "SELECT COUNT(*) FILTER (WHERE earned_at >= day_start), COUNT(*) INTO today, ever FROM "
    "achievements WHERE client_id = client AND achievement_id = achievement; "
    "IF daily_limit > 0 AND today >= daily_limit THEN RETURN 1; END IF; "
    "IF total_limit > 0 AND ever >= total_limit THEN RETURN 2; END IF; "
    "INSERT INTO achievements (client_id, achievement_id, earned_at) VALUES (client, "
    "achievement, now); "
    "RETURN 0; "
    "END $$;",
    // Lighter requests. A history is read in its order from one index (and from the index alone
    // once its rows are visible to all). A credit no longer counts a client's whole history:
    // achievement_counts keeps, per client and achievement, its entries in all and those since
    // the day start it was last credited for (unknown, NULL, until the first credit after
    // this migration), changed only under the client's row lock together with the entry it
    // counts; a credit for another day start counts that day's entries once, from the index.
    // An entry that is not yet sent adds nothing to the account index.
    "CREATE INDEX achievements_history ON achievements (client_id, earned_at, id) INCLUDE "
    "(achievement_id, is_sent);"
    "DROP INDEX IF EXISTS achievements_by_client;"
    "DROP INDEX achievements_by_account;"
    "CREATE INDEX achievements_by_account ON achievements (account_id, earned_at) WHERE "
    "account_id IS NOT NULL;"
    "CREATE TABLE achievement_counts (client_id BIGINT NOT NULL REFERENCES clients(id), "
    "achievement_id INTEGER NOT NULL, day_start BIGINT, today BIGINT NOT NULL, ever BIGINT NOT "
    "NULL, PRIMARY KEY (client_id, achievement_id));"
    "INSERT INTO achievement_counts SELECT client_id, achievement_id, NULL, 0, COUNT(*) FROM "
    "achievements GROUP BY client_id, achievement_id;"
    "CREATE OR REPLACE FUNCTION credit_achievement(client BIGINT, achievement INTEGER, day_start "
    "BIGINT, now BIGINT, daily_limit INTEGER, total_limit INTEGER) RETURNS INTEGER LANGUAGE "
    "plpgsql AS $$ "
    "DECLARE counted_day BIGINT; today BIGINT := 0; ever BIGINT := 0; "
    "BEGIN "
    "PERFORM 1 FROM clients WHERE id = client FOR UPDATE; "
    "IF NOT FOUND THEN RETURN -1; END IF; "
    "SELECT c.day_start, c.today, c.ever INTO counted_day, today, ever FROM achievement_counts c "
    "WHERE c.client_id = client AND c.achievement_id = achievement; "
    "IF NOT FOUND THEN today := 0; ever := 0; "
    "ELSIF counted_day IS DISTINCT FROM day_start THEN "
    "SELECT COUNT(*) INTO today FROM achievements a WHERE a.client_id = client AND "
    "a.achievement_id = achievement AND a.earned_at >= day_start; "
    "END IF; "
    "IF daily_limit > 0 AND today >= daily_limit THEN RETURN 1; END IF; "
    "IF total_limit > 0 AND ever >= total_limit THEN RETURN 2; END IF; "
    "INSERT INTO achievements (client_id, achievement_id, earned_at) VALUES (client, "
    "achievement, now); "
    "INSERT INTO achievement_counts AS c VALUES (client, achievement, day_start, today + 1, ever "
    "+ 1) ON CONFLICT (client_id, achievement_id) DO UPDATE SET day_start = EXCLUDED.day_start, "
    "today = EXCLUDED.today, ever = EXCLUDED.ever; "
    "RETURN 0; "
    "END $$;",
    // Credits in groups: one statement, so one commit, for the credits of a group, each found
    // by its key digest and credited as credit_achievement does, in the order given. Callers
    // order a group by key digest, so two groups lock the clients they share in the same order
    // and never wait for each other in a circle. Answers one credit_achievement result per
    // credit (-1 for a key no client has).
    "CREATE OR REPLACE FUNCTION credit_achievements(keys TEXT[], achievements INTEGER[], "
    "day_starts BIGINT[], nows BIGINT[], daily_limits INTEGER[], total_limits INTEGER[]) "
    "RETURNS INTEGER[] LANGUAGE plpgsql AS $$ "
    "DECLARE results INTEGER[] := '{}'; client BIGINT; "
    "BEGIN "
    "FOR i IN 1 .. COALESCE(cardinality(keys), 0) LOOP "
    "SELECT id INTO client FROM clients WHERE key_hash = keys[i]; "
    "IF NOT FOUND THEN results := results || -1; "
    "ELSE results := results || credit_achievement(client, achievements[i], day_starts[i], "
    "nows[i], daily_limits[i], total_limits[i]); "
    "END IF; "
    "END LOOP; "
    "RETURN results; "
    "END $$;",
    // The same credits with credit_achievement's steps written into the loop: the client is
    // found and locked by one statement, and no function is entered and left per credit.
    "CREATE OR REPLACE FUNCTION credit_achievements(keys TEXT[], achievements INTEGER[], "
    "day_starts BIGINT[], nows BIGINT[], daily_limits INTEGER[], total_limits INTEGER[]) "
    "RETURNS INTEGER[] LANGUAGE plpgsql AS $$ "
    "DECLARE results INTEGER[] := '{}'; client BIGINT; counted_day BIGINT; today BIGINT; "
    "ever BIGINT; "
    "BEGIN "
    "FOR i IN 1 .. COALESCE(cardinality(keys), 0) LOOP "
    "SELECT id INTO client FROM clients WHERE key_hash = keys[i] FOR UPDATE; "
    "IF NOT FOUND THEN results := results || -1; CONTINUE; END IF; "
    "SELECT c.day_start, c.today, c.ever INTO counted_day, today, ever FROM achievement_counts c "
    "WHERE c.client_id = client AND c.achievement_id = achievements[i]; "
    "IF NOT FOUND THEN today := 0; ever := 0; "
    "ELSIF counted_day IS DISTINCT FROM day_starts[i] THEN "
    "SELECT COUNT(*) INTO today FROM achievements a WHERE a.client_id = client AND "
    "a.achievement_id = achievements[i] AND a.earned_at >= day_starts[i]; "
    "END IF; "
    "IF daily_limits[i] > 0 AND today >= daily_limits[i] THEN results := results || 1; "
    "CONTINUE; END IF; "
    "IF total_limits[i] > 0 AND ever >= total_limits[i] THEN results := results || 2; "
    "CONTINUE; END IF; "
    "INSERT INTO achievements (client_id, achievement_id, earned_at) VALUES (client, "
    "achievements[i], nows[i]); "
    "INSERT INTO achievement_counts AS c VALUES (client, achievements[i], day_starts[i], today + "
    "1, ever + 1) ON CONFLICT (client_id, achievement_id) DO UPDATE SET day_start = "
    "EXCLUDED.day_start, today = EXCLUDED.today, ever = EXCLUDED.ever; "
    "results := results || 0; "
    "END LOOP; "
    "RETURN results; "
    "END $$;",
};
constexpr std::int64_t kSchemaVersion = std::size(kMigrations);
// Held while a server migrates, so two servers starting together migrate one after the other.
constexpr const char* kLockMigrations = "SELECT pg_advisory_xact_lock(7309475736283526516)";

const std::vector<PostgresConnection::Statement> kStatements = {
    {"insert_client", "INSERT INTO clients (key_hash, created_at) VALUES ($1, $2) RETURNING id"},
    {"find_client", "SELECT id, linked FROM clients WHERE key_hash = $1"},
    {"lock_client", "SELECT id FROM clients WHERE id = $1 FOR UPDATE"},
    {"credit",
     "SELECT credit_achievement($1::bigint, $2::integer, $3::bigint, $4::bigint, $5::integer, "
     "$6::integer)"},
    {"credit_for_key",
     "SELECT credit_achievement(id, $2::integer, $3::bigint, $4::bigint, $5::integer, "
     "$6::integer) FROM clients WHERE key_hash = $1"},
    {"credit_group",
     "SELECT credit_achievements($1::text[], $2::integer[], $3::bigint[], $4::bigint[], "
     "$5::integer[], $6::integer[])"},
    {"history_for_key",
     "SELECT achievement_id, earned_at, is_sent FROM achievements WHERE client_id = (SELECT id "
     "FROM clients WHERE key_hash = $1) ORDER BY earned_at, id"},
    {"list_entries",
     "SELECT achievement_id, earned_at, is_sent FROM achievements WHERE client_id = $1 ORDER BY "
     "earned_at, id"},
    {"insert_sign_in",
     "INSERT INTO sign_ins (token_hash, client_id, expires_at) VALUES ($1, $2, $3)"},
    {"use_sign_in",
     "UPDATE sign_ins SET used = TRUE WHERE token_hash = $1 AND NOT used AND expires_at > $2 "
     "RETURNING client_id"},
    {"find_sign_in", "SELECT used, expires_at > $2 FROM sign_ins WHERE token_hash = $1"},
    {"link_client",
     "UPDATE clients SET linked = TRUE, account_id = $2, linked_at = $3 WHERE id = $1"},
    {"price_unsent",
     "UPDATE achievements SET points = $3 WHERE client_id = $1 AND achievement_id = $2 AND NOT "
     "is_sent"},
    {"mark_sent",
     "UPDATE achievements SET is_sent = TRUE, sent_at = $2, account_id = (SELECT account_id "
     "FROM clients WHERE id = $1) WHERE client_id = $1 AND NOT is_sent AND EXISTS (SELECT 1 "
     "FROM clients WHERE id = $1 AND account_id IS NOT NULL)"},
    {"insert_account",
     "INSERT INTO accounts (email, password_hash, created_at) VALUES ($1, $2, $3) ON CONFLICT "
     "(email) DO NOTHING RETURNING id"},
    {"find_account", "SELECT id, password_hash FROM accounts WHERE email = $1"},
    {"insert_session",
     "INSERT INTO sessions (token_hash, account_id, expires_at) VALUES ($1, $2, $3)"},
    {"find_session",
     "SELECT a.id, a.email FROM sessions s JOIN accounts a ON a.id = s.account_id WHERE "
     "s.token_hash = $1 AND s.expires_at > $2"},
    {"delete_session", "DELETE FROM sessions WHERE token_hash = $1"},
    {"forget_full_buckets", "DELETE FROM attempt_buckets WHERE full_again < $1"},
    {"take_attempt",
     "INSERT INTO attempt_buckets AS b (key, full_again) VALUES ($1, $2::bigint + $3::bigint) ON "
     "CONFLICT (key) DO UPDATE SET full_again = GREATEST(b.full_again, $2::bigint) + $3::bigint "
     "WHERE GREATEST(b.full_again, $2::bigint) - $2::bigint <= $4::bigint RETURNING "
     "b.full_again"},
    {"delete_expired_sessions", "DELETE FROM sessions WHERE account_id = $1 AND expires_at <= $2"},
    {"linked_games",
     "SELECT id, linked_at FROM clients WHERE account_id = $1 ORDER BY linked_at, id"},
    {"unlink",
     "UPDATE clients SET linked = FALSE, account_id = NULL, linked_at = NULL WHERE id = $1 AND "
     "account_id = $2"},
    {"credits",
     "SELECT client_id, achievement_id, COALESCE(points, 0), earned_at, sent_at FROM "
     "achievements WHERE account_id = $1 ORDER BY earned_at, id"},
};

// A connection lost while its COMMIT was under way: the transaction may or may not have
// committed, so the work must not run again.
class CommitInDoubt : public StorageUnavailable {
public:
    using StorageUnavailable::StorageUnavailable;
};

// Credits committed together at once per server; a group runs its credits one after the
// other in one connection, so a few of them keep more than one of the database's cores busy.
constexpr std::size_t kCreditGroups = 2;

std::string Text(std::int64_t value) {
    return std::to_string(value);
}

// An array parameter: each value quoted, so none can end its element or the array.
std::string ArrayText(const std::vector<std::string>& values) {
    std::string text = "{";
    for (const std::string& value : values) {
        if (text.size() > 1)
            text += ',';
        text += '"';
        for (char c : value) {
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
        text += '"';
    }
    return text + "}";
}

// The values of an integer array as the database writes it: "{0,1,-1}".
std::vector<std::int64_t> IntegersOf(const std::string& array) {
    std::vector<std::int64_t> values;
    const char* at = array.c_str() + (array.empty() ? 0 : 1);
    while (*at != '\0' && *at != '}') {
        char* end = nullptr;
        values.push_back(std::strtoll(at, &end, 10));
        if (end == at)
            break;  // not a number: the caller finds too few values
        at = *end == ',' ? end + 1 : end;
    }
    return values;
}

// What credit_achievement answers: 0 added, 1 daily limit, 2 total limit, -1 no such client.
PointsStore::AddResult ResultOf(std::int64_t code) {
    switch (code) {
        case 0:
            return PointsStore::AddResult::Added;
        case 1:
            return PointsStore::AddResult::DailyLimit;
        case 2:
            return PointsStore::AddResult::TotalLimit;
        case -1:
            return PointsStore::AddResult::UnknownClient;
        default:
            return PointsStore::AddResult::Failed;
    }
}

// Rows of achievement id, time earned and whether it was sent.
std::vector<PointsStore::Entry> EntriesOf(const PostgresResult& rows) {
    std::vector<PointsStore::Entry> entries;
    entries.reserve(static_cast<std::size_t>(rows.Rows()));
    for (int row = 0; row < rows.Rows(); ++row) {
        entries.push_back(
            {static_cast<std::int32_t>(rows.Int(row, 0)), rows.Int(row, 1), rows.Bool(row, 2)});
    }
    return entries;
}

// True when the statement succeeded; logs the failure otherwise.
bool Succeeded(const PostgresResult& result, const char* what) {
    if (!result.Ok())
        Log::Error("PostgresPointsStore::{}() - {}", what, result.Error());
    return result.Ok();
}

bool Commit(PostgresConnection& db, const char* what) {
    try {
        return Succeeded(db.Execute("COMMIT"), what);
    } catch (const StorageUnavailable& lost) {
        throw CommitInDoubt(lost.what());
    }
}

std::string MigrateSchema(PostgresConnection& db) {
    PostgresResult version = db.Execute(
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"
        "SELECT COALESCE(MAX(version), 0) FROM schema_version");
    if (!version.Ok())
        return version.Error();
    std::int64_t current = version.Int(0, 0);
    if (current > kSchemaVersion) {
        return "the database has schema version " + Text(current) + ", newer than this server's " +
               Text(kSchemaVersion);
    }
    for (std::int64_t step = current; step < kSchemaVersion; ++step) {
        if (PostgresResult applied = db.Execute(kMigrations[step]); !applied.Ok())
            return applied.Error();
    }
    // The version is this program's own constant, not outside input.
    std::string record = "DELETE FROM schema_version; INSERT INTO schema_version VALUES (" +
                         Text(kSchemaVersion) + ")";
    PostgresResult recorded = db.Execute(record.c_str());
    return recorded.Ok() ? "" : recorded.Error();
}

}  // namespace

PostgresPointsStore::PostgresPointsStore(std::string conninfo, std::size_t connections)
    : conninfo_(std::move(conninfo)),
      pool_(conninfo_, connections, kStatements),
      credits_(kCreditGroups, [this](const std::vector<const KeyedCredit*>& group) {
          return CommitGroup(group);
      }) {}

std::string PostgresPointsStore::Open() {
    PostgresConnection db;
    if (std::string error = db.Open(conninfo_, {}); !error.empty())
        return error;
    description_ = db.Describe();
    try {
        PostgresResult locked = db.Execute("BEGIN");
        if (locked.Ok())
            locked = db.Execute(kLockMigrations);
        if (!locked.Ok())
            return locked.Error();
        std::string error = MigrateSchema(db);
        if (!error.empty())
            return error;
        PostgresResult committed = db.Execute("COMMIT");
        return committed.Ok() ? "" : committed.Error();
    } catch (const StorageUnavailable& lost) {
        return lost.what();
    }
}

// Runs `work` on a pooled connection. Work whose connection was lost before its commit has
// changed nothing, so it runs once more on a fresh connection: a database restart breaks every
// idle connection of the pool at once, and the first request after it should not fail.
template <typename Work>
auto PostgresPointsStore::Attempt(Work work) {
    for (int attempt = 1;; ++attempt) {
        try {
            PostgresPool::Lease db = pool_.Take();
            return work(*db);
        } catch (const CommitInDoubt&) {
            throw;
        } catch (const StorageUnavailable& lost) {
            if (attempt > 1)
                throw;
            Log::Warning("PostgresPointsStore::Attempt() - {}; trying again", lost.what());
        }
    }
}

std::optional<std::int64_t> PostgresPointsStore::CreateClient(const std::string& keyHash,
                                                              std::int64_t now) {
    return Attempt([&](PostgresConnection& db) -> std::optional<std::int64_t> {
        PostgresResult created = db.Run("insert_client", {keyHash, Text(now)});
        if (!Succeeded(created, "CreateClient"))
            return std::nullopt;
        return created.Int(0, 0);
    });
}

std::optional<PointsStore::Client> PostgresPointsStore::FindClient(const std::string& keyHash) {
    return Attempt([&](PostgresConnection& db) -> std::optional<Client> {
        PostgresResult found = db.Run("find_client", {keyHash});
        if (!Succeeded(found, "FindClient") || found.Rows() == 0)
            return std::nullopt;
        return Client{found.Int(0, 0), found.Bool(0, 1)};
    });
}

PointsStore::AddResult PostgresPointsStore::AddAchievement(std::int64_t clientId,
                                                           const AchievementRule& rule,
                                                           std::int64_t dayStart,
                                                           std::int64_t now) {
    return Credit("credit", Text(clientId), rule, dayStart, now);
}

PointsStore::AddResult PostgresPointsStore::AddAchievementForKey(const std::string& keyHash,
                                                                 const AchievementRule& rule,
                                                                 std::int64_t dayStart,
                                                                 std::int64_t now) {
    return credits_.Submit(KeyedCredit{keyHash, rule, dayStart, now});
}

// One statement for the group, in key digest order (see credit_achievements). A statement that
// fails changed nothing, so each credit of a larger group is then tried alone: whatever made the
// group fail (a deadlock the order should rule out, a credit the database refuses) fails no other
// credit. A connection lost during the statement leaves the whole group in doubt: each of its
// credits is answered 503.
std::vector<PointsStore::AddResult> PostgresPointsStore::CommitGroup(
    const std::vector<const KeyedCredit*>& group) {
    std::vector<std::size_t> order(group.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&group](std::size_t a, std::size_t b) {
        return group[a]->keyHash < group[b]->keyHash;
    });
    std::vector<const KeyedCredit*> ordered;
    for (std::size_t i : order)
        ordered.push_back(group[i]);
    std::optional<std::vector<std::int64_t>> codes = CreditInOrder(ordered);
    if (!codes)
        return group.size() > 1 ? CreditEach(group) : std::vector<AddResult>{AddResult::Failed};
    // The statement committed: an answer that cannot be read must not credit anything again.
    std::vector<AddResult> results(group.size(), AddResult::Failed);
    for (std::size_t k = 0; k < order.size() && codes->size() == order.size(); ++k)
        results[order[k]] = ResultOf((*codes)[k]);
    return results;
}

// Runs credit_achievements on the credits as ordered: its result codes, or none when the
// statement failed.
std::optional<std::vector<std::int64_t>> PostgresPointsStore::CreditInOrder(
    const std::vector<const KeyedCredit*>& ordered) {
    std::vector<std::string> keys, achievements, dayStarts, nows, dailyLimits, totalLimits;
    for (const KeyedCredit* credit : ordered) {
        keys.push_back(credit->keyHash);
        achievements.push_back(Text(credit->rule.id));
        dayStarts.push_back(Text(credit->dayStart));
        nows.push_back(Text(credit->now));
        dailyLimits.push_back(Text(credit->rule.dailyLimit));
        totalLimits.push_back(Text(credit->rule.totalLimit));
    }
    return Attempt([&](PostgresConnection& db) -> std::optional<std::vector<std::int64_t>> {
        std::optional<PostgresResult> credited;
        try {
            credited.emplace(db.Run(
                "credit_group", {ArrayText(keys), ArrayText(achievements), ArrayText(dayStarts),
                                 ArrayText(nows), ArrayText(dailyLimits), ArrayText(totalLimits)}));
        } catch (const StorageUnavailable& lost) {
            throw CommitInDoubt(lost.what());
        }
        if (!Succeeded(*credited, "AddAchievementForKey") || credited->Rows() != 1)
            return std::nullopt;
        return IntegersOf(credited->Text(0, 0));
    });
}

std::vector<PointsStore::AddResult> PostgresPointsStore::CreditEach(
    const std::vector<const KeyedCredit*>& group) {
    Log::Warning(
        "PostgresPointsStore::CommitGroup() - a group of {} credits failed; crediting "
        "each alone",
        group.size());
    std::vector<AddResult> results;
    for (const KeyedCredit* credit : group) {
        results.push_back(
            Credit("credit_for_key", credit->keyHash, credit->rule, credit->dayStart, credit->now));
    }
    return results;
}

// Runs one of the credit statements, which take the client (its id or key digest) and then the
// rule's values, and answer credit_achievement's result in one row (none: no such key).
PointsStore::AddResult PostgresPointsStore::Credit(const char* statement, const std::string& client,
                                                   const AchievementRule& rule,
                                                   std::int64_t dayStart, std::int64_t now) {
    return Attempt([&](PostgresConnection& db) {
        std::optional<PostgresResult> credited;
        try {
            // One statement, committed as it ends: the client's row stays locked until then,
            // so a second credit for the same client (through any server) counts this one.
            credited.emplace(db.Run(statement, {client, Text(rule.id), Text(dayStart), Text(now),
                                                Text(rule.dailyLimit), Text(rule.totalLimit)}));
        } catch (const StorageUnavailable& lost) {
            throw CommitInDoubt(lost.what());
        }
        if (!Succeeded(*credited, "AddAchievement"))
            return AddResult::Failed;
        return credited->Rows() == 0 ? AddResult::UnknownClient : ResultOf(credited->Int(0, 0));
    });
}

std::optional<std::vector<PointsStore::Entry>> PostgresPointsStore::Achievements(
    std::int64_t clientId) {
    return Attempt([&](PostgresConnection& db) -> std::optional<std::vector<Entry>> {
        PostgresResult rows = db.Run("list_entries", {Text(clientId)});
        if (!Succeeded(rows, "Achievements"))
            return std::nullopt;
        return EntriesOf(rows);
    });
}

std::optional<PointsStore::History> PostgresPointsStore::HistoryForKey(const std::string& keyHash) {
    return Attempt([&](PostgresConnection& db) -> std::optional<History> {
        PostgresResult rows = db.Run("history_for_key", {keyHash});
        if (!Succeeded(rows, "HistoryForKey"))
            return std::nullopt;
        History history{rows.Rows() > 0, EntriesOf(rows)};
        if (history.clientKnown)
            return history;
        // No entries: a new client's empty history, or no client with this key.
        PostgresResult found = db.Run("find_client", {keyHash});
        if (!Succeeded(found, "HistoryForKey"))
            return std::nullopt;
        history.clientKnown = found.Rows() > 0;
        return history;
    });
}

bool PostgresPointsStore::CreateSignIn(const std::string& tokenHash, std::int64_t clientId,
                                       std::int64_t expiresAt) {
    return Attempt([&](PostgresConnection& db) {
        return Succeeded(db.Run("insert_sign_in", {tokenHash, Text(clientId), Text(expiresAt)}),
                         "CreateSignIn");
    });
}

PointsStore::SignInResult PostgresPointsStore::CheckSignIn(const std::string& tokenHash,
                                                           std::int64_t now) {
    return Attempt([&](PostgresConnection& db) {
        PostgresResult found = db.Run("find_sign_in", {tokenHash, Text(now)});
        if (!Succeeded(found, "CheckSignIn"))
            return SignInResult::Failed;
        if (found.Rows() == 0)
            return SignInResult::Unknown;
        if (found.Bool(0, 0))
            return SignInResult::Used;
        return found.Bool(0, 1) ? SignInResult::Usable : SignInResult::Expired;
    });
}

PointsStore::SignInResult PostgresPointsStore::ConsumeSignIn(const std::string& tokenHash,
                                                             std::int64_t accountId,
                                                             std::int64_t now) {
    return Attempt([&](PostgresConnection& db) {
        if (!Succeeded(db.Execute("BEGIN"), "ConsumeSignIn"))
            return SignInResult::Failed;
        SignInResult result = Consume(db, tokenHash, accountId, now);
        if (result != SignInResult::Linked) {
            db.Execute("ROLLBACK");
            return result;
        }
        return Commit(db, "ConsumeSignIn") ? SignInResult::Linked : SignInResult::Failed;
    });
}

// Inside a transaction: the conditional update takes the token's row lock, so of two servers
// using one token at once, the second sees it used and changes nothing.
PointsStore::SignInResult PostgresPointsStore::Consume(PostgresConnection& db,
                                                       const std::string& tokenHash,
                                                       std::int64_t accountId, std::int64_t now) {
    PostgresResult used = db.Run("use_sign_in", {tokenHash, Text(now)});
    if (!Succeeded(used, "ConsumeSignIn"))
        return SignInResult::Failed;
    if (used.Rows() == 0)
        return Unusable(db, tokenHash);
    PostgresResult linked =
        db.Run("link_client", {Text(used.Int(0, 0)), Text(accountId), Text(now)});
    return Succeeded(linked, "ConsumeSignIn") ? SignInResult::Linked : SignInResult::Failed;
}

// Why a token that the conditional update left alone cannot be used.
PointsStore::SignInResult PostgresPointsStore::Unusable(PostgresConnection& db,
                                                        const std::string& tokenHash) {
    PostgresResult found = db.Run("find_sign_in", {tokenHash, "0"});
    if (!Succeeded(found, "ConsumeSignIn"))
        return SignInResult::Failed;
    if (found.Rows() == 0)
        return SignInResult::Unknown;
    return found.Bool(0, 0) ? SignInResult::Used : SignInResult::Expired;
}

std::optional<std::int64_t> PostgresPointsStore::MarkSent(std::int64_t clientId,
                                                          const std::vector<AchievementRule>& rules,
                                                          std::int64_t now) {
    return Attempt([&](PostgresConnection& db) -> std::optional<std::int64_t> {
        if (!Succeeded(db.Execute("BEGIN"), "MarkSent"))
            return std::nullopt;
        if (!CreditUnsent(db, clientId, rules)) {
            db.Execute("ROLLBACK");
            return std::nullopt;
        }
        PostgresResult marked = db.Run("mark_sent", {Text(clientId), Text(now)});
        if (!Succeeded(marked, "MarkSent")) {
            db.Execute("ROLLBACK");
            return std::nullopt;
        }
        if (!Commit(db, "MarkSent"))
            return std::nullopt;
        return marked.Changed();
    });
}

// Inside a transaction: locks the client's row (so its link cannot change meanwhile) and
// prices its unsent entries by their rules.
bool PostgresPointsStore::CreditUnsent(PostgresConnection& db, std::int64_t clientId,
                                       const std::vector<AchievementRule>& rules) {
    const std::string client = Text(clientId);
    if (!Succeeded(db.Run("lock_client", {client}), "MarkSent"))
        return false;
    for (const AchievementRule& rule : rules) {
        if (!Succeeded(db.Run("price_unsent", {client, Text(rule.id), Text(rule.points)}),
                       "MarkSent")) {
            return false;
        }
    }
    return true;
}

std::optional<std::int64_t> PostgresPointsStore::CreateAccount(const std::string& email,
                                                               const std::string& passwordHash,
                                                               std::int64_t now) {
    return Attempt([&](PostgresConnection& db) -> std::optional<std::int64_t> {
        PostgresResult created = db.Run("insert_account", {email, passwordHash, Text(now)});
        if (!Succeeded(created, "CreateAccount") || created.Rows() == 0)
            return std::nullopt;
        return created.Int(0, 0);
    });
}

std::optional<PointsStore::Account> PostgresPointsStore::FindAccount(const std::string& email) {
    return Attempt([&](PostgresConnection& db) -> std::optional<Account> {
        PostgresResult found = db.Run("find_account", {email});
        if (!Succeeded(found, "FindAccount") || found.Rows() == 0)
            return std::nullopt;
        return Account{found.Int(0, 0), email, found.Text(0, 1)};
    });
}

bool PostgresPointsStore::CreateSession(const std::string& tokenHash, std::int64_t accountId,
                                        std::int64_t now, std::int64_t expiresAt) {
    return Attempt([&](PostgresConnection& db) {
        const std::string account = Text(accountId);
        return Succeeded(db.Run("delete_expired_sessions", {account, Text(now)}),
                         "CreateSession") &&
               Succeeded(db.Run("insert_session", {tokenHash, account, Text(expiresAt)}),
                         "CreateSession");
    });
}

std::optional<PointsStore::Session> PostgresPointsStore::FindSession(const std::string& tokenHash,
                                                                     std::int64_t now) {
    return Attempt([&](PostgresConnection& db) -> std::optional<Session> {
        PostgresResult found = db.Run("find_session", {tokenHash, Text(now)});
        if (!Succeeded(found, "FindSession") || found.Rows() == 0)
            return std::nullopt;
        return Session{found.Int(0, 0), found.Text(0, 1)};
    });
}

bool PostgresPointsStore::DeleteSession(const std::string& tokenHash) {
    return Attempt([&](PostgresConnection& db) {
        return Succeeded(db.Run("delete_session", {tokenHash}), "DeleteSession");
    });
}

std::optional<std::vector<PointsStore::LinkedGame>> PostgresPointsStore::LinkedGames(
    std::int64_t accountId) {
    return Attempt([&](PostgresConnection& db) -> std::optional<std::vector<LinkedGame>> {
        PostgresResult rows = db.Run("linked_games", {Text(accountId)});
        if (!Succeeded(rows, "LinkedGames"))
            return std::nullopt;
        std::vector<LinkedGame> games;
        for (int row = 0; row < rows.Rows(); ++row)
            games.push_back({rows.Int(row, 0), rows.Int(row, 1)});
        return games;
    });
}

bool PostgresPointsStore::Unlink(std::int64_t accountId, std::int64_t clientId) {
    return Attempt([&](PostgresConnection& db) {
        PostgresResult unlinked = db.Run("unlink", {Text(clientId), Text(accountId)});
        return Succeeded(unlinked, "Unlink") && unlinked.Changed() == 1;
    });
}

std::optional<std::vector<PointsStore::Credit>> PostgresPointsStore::Credits(
    std::int64_t accountId) {
    return Attempt([&](PostgresConnection& db) -> std::optional<std::vector<PointsStore::Credit>> {
        PostgresResult rows = db.Run("credits", {Text(accountId)});
        if (!Succeeded(rows, "Credits"))
            return std::nullopt;
        std::vector<PointsStore::Credit> credits;
        for (int row = 0; row < rows.Rows(); ++row) {
            credits.push_back({rows.Int(row, 0), static_cast<std::int32_t>(rows.Int(row, 1)),
                               rows.Int(row, 2), rows.Int(row, 3), rows.Int(row, 4)});
        }
        return credits;
    });
}

bool PostgresPointsStore::TakeAttempt(const std::string& key, std::int64_t nowMs,
                                      std::int64_t intervalMs, std::int64_t burst) {
    return Attempt([&](PostgresConnection& db) {
        const std::string now = Text(nowMs);
        if (!Succeeded(db.Run("forget_full_buckets", {now}), "TakeAttempt"))
            return false;
        PostgresResult taken =
            db.Run("take_attempt", {key, now, Text(intervalMs), Text(intervalMs * (burst - 1))});
        return Succeeded(taken, "TakeAttempt") && taken.Rows() == 1;
    });
}

}  // namespace pointsd
