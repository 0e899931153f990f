#pragma once

#include <cstddef>
#include <string>

#include "pointsd/CommitGroups.h"
#include "pointsd/PointsStore.h"
#include "pointsd/PostgresPool.h"

namespace pointsd {

// Storage in a PostgreSQL database that several server processes may share. A credit locks
// its client's row until it commits, so the limits hold across processes; a sign-in token is
// used by one conditional update, so it links once. The client API's credits are committed in
// groups (every credit waiting when a group begins shares its statement and its commit), a few
// groups at a time, so that under load the database pays one commit for many credits.
class PostgresPointsStore : public PointsStore {
public:
    // `conninfo` is a libpq connection string or postgresql:// address; `connections` bounds
    // this process's pool.
    PostgresPointsStore(std::string conninfo, std::size_t connections);

    // Connects once and brings the schema to the current version (one server at a time).
    // Returns "" or the reason it failed.
    std::string Open();
    // The database, user and host it uses, without the password; set by Open.
    const std::string& Description() const { return description_; }

    bool ReadsWait() const override { return true; }
    bool WritesWait() const override { return true; }
    std::optional<std::int64_t> CreateClient(const std::string& keyHash, std::int64_t now) override;
    std::optional<Client> FindClient(const std::string& keyHash) override;
    AddResult AddAchievement(std::int64_t clientId, const AchievementRule& rule,
                             std::int64_t dayStart, std::int64_t now) override;
    std::optional<std::vector<Entry>> Achievements(std::int64_t clientId) override;
    AddResult AddAchievementForKey(const std::string& keyHash, const AchievementRule& rule,
                                   std::int64_t dayStart, std::int64_t now) override;
    std::optional<History> HistoryForKey(const std::string& keyHash) override;
    bool CreateSignIn(const std::string& tokenHash, std::int64_t clientId,
                      std::int64_t expiresAt) override;
    SignInResult CheckSignIn(const std::string& tokenHash, std::int64_t now) override;
    SignInResult ConsumeSignIn(const std::string& tokenHash, std::int64_t accountId,
                               std::int64_t now) override;
    std::optional<std::int64_t> MarkSent(std::int64_t clientId,
                                         const std::vector<AchievementRule>& rules,
                                         std::int64_t now) override;
    std::optional<std::int64_t> CreateAccount(const std::string& email,
                                              const std::string& passwordHash,
                                              std::int64_t now) override;
    std::optional<Account> FindAccount(const std::string& email) override;
    bool CreateSession(const std::string& tokenHash, std::int64_t accountId, std::int64_t now,
                       std::int64_t expiresAt) override;
    std::optional<Session> FindSession(const std::string& tokenHash, std::int64_t now) override;
    bool DeleteSession(const std::string& tokenHash) override;
    std::optional<std::vector<LinkedGame>> LinkedGames(std::int64_t accountId) override;
    bool Unlink(std::int64_t accountId, std::int64_t clientId) override;
    std::optional<std::vector<Credit>> Credits(std::int64_t accountId) override;
    bool TakeAttempt(const std::string& key, std::int64_t nowMs, std::int64_t intervalMs,
                     std::int64_t burst) override;

private:
    struct KeyedCredit {
        std::string keyHash;
        AchievementRule rule;
        std::int64_t dayStart = 0;
        std::int64_t now = 0;
    };
    std::vector<AddResult> CommitGroup(const std::vector<const KeyedCredit*>& group);
    std::optional<std::vector<std::int64_t>> CreditInOrder(
        const std::vector<const KeyedCredit*>& ordered);
    std::vector<AddResult> CreditEach(const std::vector<const KeyedCredit*>& group);
    template <typename Work>
    auto Attempt(Work work);
    AddResult Credit(const char* statement, const std::string& client, const AchievementRule& rule,
                     std::int64_t dayStart, std::int64_t now);
    static SignInResult Consume(PostgresConnection& db, const std::string& tokenHash,
                                std::int64_t accountId, std::int64_t now);
    static SignInResult Unusable(PostgresConnection& db, const std::string& tokenHash);
    static bool CreditUnsent(PostgresConnection& db, std::int64_t clientId,
                             const std::vector<AchievementRule>& rules);

    const std::string conninfo_;
    std::string description_;
    PostgresPool pool_;
    CommitGroups<KeyedCredit, AddResult> credits_;
};

}  // namespace pointsd
