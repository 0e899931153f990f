#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "pointsd/PointsConfig.h"

namespace pointsd {

// Thrown by a store whose database cannot be reached. The server answers 503 and the next
// request tries the database again, so an outage ends without a restart.
class StorageUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The server's storage: clients (by the digest of their API key), their achievement history,
// the one-time sign-in tokens (by digest), and the market's accounts (with their password
// hashes), sessions (by digest) and the games linked to them. Every rule that spans requests (the
// limits, the single use of a token) is enforced by the database in one transaction, so several
// server processes may share one database. Safe to call from several threads.
class PointsStore {
public:
    struct Client {
        std::int64_t id = 0;
        bool linked = false;
    };
    struct Entry {
        std::int32_t achievementId = 0;
        std::int64_t earnedAt = 0;  // seconds since 1970-01-01 UTC
        bool isSent = false;
    };
    struct Account {
        std::int64_t id = 0;
        std::string email;
        std::string passwordHash;
    };
    struct Session {
        std::int64_t accountId = 0;
        std::string email;
    };
    struct LinkedGame {
        std::int64_t clientId = 0;
        std::int64_t linkedAt = 0;
    };
    // One sent entry as credited to an account.
    struct Credit {
        std::int64_t clientId = 0;
        std::int32_t achievementId = 0;
        std::int64_t points = 0;
        std::int64_t earnedAt = 0;
        std::int64_t sentAt = 0;
    };
    // A client's history, or none when no client has the key asked for.
    struct History {
        bool clientKnown = false;
        std::vector<Entry> entries;
    };
    enum class AddResult { Added, DailyLimit, TotalLimit, UnknownClient, Failed };
    // Usable: a token that may still link (answered by CheckSignIn only).
    enum class SignInResult { Linked, Usable, Unknown, Used, Expired, Failed };

    virtual ~PointsStore() = default;

    // Whether the reads (the writes) wait long, on a database across the network or on a
    // commit reaching the disk; the server then serves those requests on threads that may
    // wait, not on the threads that serve the connections.
    virtual bool ReadsWait() const { return false; }
    virtual bool WritesWait() const { return false; }

    virtual std::optional<std::int64_t> CreateClient(const std::string& keyHash,
                                                     std::int64_t now) = 0;
    virtual std::optional<Client> FindClient(const std::string& keyHash) = 0;
    // Adds one entry unless the rule's daily limit (entries since `dayStart`) or total limit is
    // reached.
    virtual AddResult AddAchievement(std::int64_t clientId, const AchievementRule& rule,
                                     std::int64_t dayStart, std::int64_t now) = 0;
    virtual std::optional<std::vector<Entry>> Achievements(std::int64_t clientId) = 0;
    // The client API's credit and history, for the client with the key digest `keyHash`
    // (UnknownClient, or a History without `clientKnown`, when there is none). A store on a
    // database across the network overrides them to find the client in the same statement, so
    // that such a request is one round trip.
    virtual AddResult AddAchievementForKey(const std::string& keyHash, const AchievementRule& rule,
                                           std::int64_t dayStart, std::int64_t now) {
        std::optional<Client> client = FindClient(keyHash);
        return client ? AddAchievement(client->id, rule, dayStart, now) : AddResult::UnknownClient;
    }
    virtual std::optional<History> HistoryForKey(const std::string& keyHash) {
        std::optional<Client> client = FindClient(keyHash);
        if (!client)
            return History{};
        std::optional<std::vector<Entry>> entries = Achievements(client->id);
        if (!entries)
            return std::nullopt;
        return History{true, std::move(*entries)};
    }
    virtual bool CreateSignIn(const std::string& tokenHash, std::int64_t clientId,
                              std::int64_t expiresAt) = 0;
    // What ConsumeSignIn would find, changing nothing: Usable, Unknown, Used or Expired.
    virtual SignInResult CheckSignIn(const std::string& tokenHash, std::int64_t now) = 0;
    // Uses the token once: links its client to the account when it is known, unused and not
    // expired.
    virtual SignInResult ConsumeSignIn(const std::string& tokenHash, std::int64_t accountId,
                                       std::int64_t now) = 0;
    // Marks the client's unsent entries as sent and credits them to its linked account, each
    // with the points its rule pays (0 for an achievement no rule names); the number marked.
    // An unlinked client's entries stay unsent (they wait for a link), so none is lost.
    virtual std::optional<std::int64_t> MarkSent(std::int64_t clientId,
                                                 const std::vector<AchievementRule>& rules,
                                                 std::int64_t now) = 0;

    // Accounts are found by their e-mail address as given (callers normalise it). Empty when
    // the address is taken (or the write failed).
    virtual std::optional<std::int64_t> CreateAccount(const std::string& email,
                                                      const std::string& passwordHash,
                                                      std::int64_t now) = 0;
    virtual std::optional<Account> FindAccount(const std::string& email) = 0;
    // Also removes the account's sessions that have expired by `now`, so they do not pile up.
    virtual bool CreateSession(const std::string& tokenHash, std::int64_t accountId,
                               std::int64_t now, std::int64_t expiresAt) = 0;
    // The session's account while it has not expired.
    virtual std::optional<Session> FindSession(const std::string& tokenHash, std::int64_t now) = 0;
    virtual bool DeleteSession(const std::string& tokenHash) = 0;
    virtual std::optional<std::vector<LinkedGame>> LinkedGames(std::int64_t accountId) = 0;
    // Unlinks the client when it is linked to this account; false otherwise.
    virtual bool Unlink(std::int64_t accountId, std::int64_t clientId) = 0;
    // Everything credited to the account, in the order it was earned.
    virtual std::optional<std::vector<Credit>> Credits(std::int64_t accountId) = 0;
    // Takes one attempt from the token bucket named `key`, shared by every server on the
    // database: `burst` attempts at once, one earned back every `intervalMs`. False when the
    // bucket is empty (or the write failed).
    virtual bool TakeAttempt(const std::string& key, std::int64_t nowMs, std::int64_t intervalMs,
                             std::int64_t burst) = 0;
};

}  // namespace pointsd
