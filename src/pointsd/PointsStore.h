#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pointsd/PointsConfig.h"

namespace pointsd {

// Thrown by a store whose database cannot be reached. The server answers 503 and the next
// request tries the database again, so an outage ends without a restart.
class StorageUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The server's storage: clients (by the digest of their API key), their achievement history
// and the one-time sign-in tokens (by digest). Every rule that spans requests (the limits, the
// single use of a token) is enforced by the database in one transaction, so several server
// processes may share one database. Safe to call from several threads.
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
    enum class AddResult { Added, DailyLimit, TotalLimit, Failed };
    enum class SignInResult { Linked, Unknown, Used, Expired, Failed };

    virtual ~PointsStore() = default;

    virtual std::optional<std::int64_t> CreateClient(const std::string& keyHash,
                                                     std::int64_t now) = 0;
    virtual std::optional<Client> FindClient(const std::string& keyHash) = 0;
    // Adds one entry unless the rule's daily limit (entries since `dayStart`) or total limit is
    // reached.
    virtual AddResult AddAchievement(std::int64_t clientId, const AchievementRule& rule,
                                     std::int64_t dayStart, std::int64_t now) = 0;
    virtual std::optional<std::vector<Entry>> Achievements(std::int64_t clientId) = 0;
    virtual bool CreateSignIn(const std::string& tokenHash, std::int64_t clientId,
                              std::int64_t expiresAt) = 0;
    // Uses the token once: links its client when it is known, unused and not expired.
    virtual SignInResult ConsumeSignIn(const std::string& tokenHash, std::int64_t now) = 0;
    // Marks the client's unsent entries as sent; the number marked.
    virtual std::optional<std::int64_t> MarkSent(std::int64_t clientId) = 0;
};

}  // namespace pointsd
