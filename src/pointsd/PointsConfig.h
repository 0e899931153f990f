#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pointsd {

// One achievement the server accepts, with its limits (0 = no limit). The daily limit counts
// the entries since the start of the current achievement day.
struct AchievementRule {
    std::int32_t id = 0;
    std::int32_t dailyLimit = 0;
    std::int32_t totalLimit = 0;
    // Market points an entry pays when it is sent to the player's account.
    std::int32_t points = 0;
};

// How often one client address may call an endpoint: `burst` calls at once, refilled at
// `perMinute` calls a minute.
struct RateLimit {
    std::int32_t perMinute = 10;
    std::int32_t burst = 20;
};

// The server's settings: the game it serves, the rules of its achievements and the limits of
// its connections. Read from a JSON file; keys that are absent keep the defaults below.
struct PointsConfig {
    std::string gameSlug = "pinball";
    // Sent as the numeric "game_slug" of a one-time sign-in answer.
    std::int32_t gameId = 1;
    std::int32_t publicVersion = 1;
    // Base of the addresses handed to clients (sign-in page). Empty: https://127.0.0.1:{port}.
    std::string publicUrl;
    // Time of day (UTC) at which an achievement day begins.
    std::int32_t dayStartHours = 0;
    std::int32_t dayStartMinutes = 0;
    std::int32_t signInLifetimeSeconds = 300;
    std::size_t maxBodyBytes = 4096;
    // Serving threads; 0: one per processor the server may run on.
    int threads = 0;
    // Connections each server process keeps to a PostgreSQL database at most.
    int databaseConnections = 32;
    // Time a client has from connecting (or from its previous answer) to the end of a request's
    // header, TLS handshake included.
    double requestHeadSeconds = 10.0;
    int maxConnections = 4096;
    int maxConnectionsPerAddress = 256;
    RateLimit getIdLimit;
    RateLimit getOttLimit;
    // Market sign-in and registration attempts, per client address and per e-mail address.
    RateLimit accountAddressLimit{10, 10};
    RateLimit accountEmailLimit{5, 5};
    // How long a market session lasts from its sign-in.
    std::int32_t sessionLifetimeSeconds = 7 * 24 * 3600;
    // Argon2id cost of a new password hash (libsodium's "interactive" level by default).
    std::int32_t passwordOpsLimit = 2;
    std::int32_t passwordMemoryKib = 64 * 1024;
    std::vector<AchievementRule> achievements = {{1000, 5, 0, 10}, {1001, 3, 0, 30}};

    const AchievementRule* FindRule(std::int32_t id) const;

    // Returns "" and fills `out`, or one line naming the file and the field that is wrong.
    static std::string Load(const std::string& path, PointsConfig& out);
};

}  // namespace pointsd
