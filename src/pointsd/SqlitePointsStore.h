#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/SqlDatabase.h"
#include "pointsd/CommitGroups.h"
#include "pointsd/PointsReader.h"
#include "pointsd/PointsStore.h"

namespace pointsd {

// The embedded storage: one SQLite file. The writes share one connection and each
// check-then-write runs in one immediate transaction, which holds the file's write lock; the
// client API's reads run on a pool of reader connections, so they never queue behind the
// writer. The market's reads (a person at a browser, far fewer) use the writer's connection.
// Every commit reaches the disk before it is answered; the credits, the busiest writes, are
// committed in groups, one group at a time (all the credits waiting when a commit begins share
// it), so the disk's sync is paid once per group.
class SqlitePointsStore : public PointsStore {
public:
    SqlitePointsStore();
    SqlitePointsStore(const SqlitePointsStore&) = delete;
    SqlitePointsStore& operator=(const SqlitePointsStore&) = delete;

    // Opens or creates the database file (it must be a file, which the readers open too) and
    // brings its schema to the current version. Returns "" or the reason it failed.
    std::string Open(const std::string& path);

    bool WritesWait() const override { return true; }
    std::optional<std::int64_t> CreateClient(const std::string& keyHash, std::int64_t now) override;
    std::optional<Client> FindClient(const std::string& keyHash) override;
    AddResult AddAchievement(std::int64_t clientId, const AchievementRule& rule,
                             std::int64_t dayStart, std::int64_t now) override;
    std::optional<std::vector<Entry>> Achievements(std::int64_t clientId) override;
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
    class ReaderLease;
    struct PendingCredit {
        std::int64_t clientId = 0;
        AchievementRule rule;
        std::int64_t dayStart = 0;
        std::int64_t now = 0;
    };
    std::vector<AddResult> CommitGroup(const std::vector<const PendingCredit*>& group);
    AddResult TryCredit(const PendingCredit& credit);
    std::unique_ptr<PointsReader> TakeReader();
    void ReturnReader(std::unique_ptr<PointsReader> reader);
    std::string MigrateSchema();
    std::string ApplyMigrations();
    std::string PrepareStatements();
    bool Begin();
    bool Commit();
    void Rollback();
    std::int64_t CountSince(std::int64_t clientId, std::int32_t achievementId, std::int64_t since);
    SignInResult FindSignIn(const std::string& tokenHash, std::int64_t now, std::int64_t& clientId);
    SignInResult Consume(const std::string& tokenHash, std::int64_t accountId, std::int64_t now);
    bool CreditUnsent(std::int64_t clientId, const std::vector<AchievementRule>& rules,
                      std::int64_t now);

    std::string path_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<PointsReader>> readers_;
    std::mutex mutex_;
    platform::SqlDatabase db_;
    platform::SqlStatement insertClient_;
    platform::SqlStatement countSince_;
    platform::SqlStatement insertEntry_;
    platform::SqlStatement insertSignIn_;
    platform::SqlStatement findSignIn_;
    platform::SqlStatement useSignIn_;
    platform::SqlStatement linkClient_;
    platform::SqlStatement markSent_;
    platform::SqlStatement begin_;
    platform::SqlStatement commit_;
    platform::SqlStatement rollback_;
    CommitGroups<PendingCredit, AddResult> credits_;
};

}  // namespace pointsd
