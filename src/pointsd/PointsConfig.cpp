/*
 * Turns a JSON settings file into a PointsConfig, checking the values before the caller sees them.
 * Load() parses the text, hands the keys to the Take helpers, which leave a field's default when
 * its key is absent, and then checks the fields that depend on each other. A bad value throws
 * FieldError at any depth, and Load() turns it into the returned line. The settings are built in a
 * local object and moved out at the end, so a failure leaves the caller's object untouched.
 */
#include "pointsd/PointsConfig.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <stdexcept>

namespace pointsd {
namespace {

constexpr std::int64_t kMaxThreads = 256;
constexpr std::int64_t kMaxDatabaseConnections = 1024;
constexpr std::int64_t kMaxBodyBytes = 1 << 20;
constexpr double kMaxHeadSeconds = 300.0;
constexpr std::int64_t kMaxConnections = 100000;
constexpr std::int64_t kMaxRate = 1000000;
constexpr std::int64_t kMaxSignInLifetime = 7 * 24 * 3600;
// 31536000 seconds, which still fits the 32-bit field it limits.
constexpr std::int64_t kMaxSessionLifetime = 365 * 24 * 3600;
constexpr std::int64_t kMaxPasswordOps = 20;
// 4 GiB: libsodium's largest Argon2id memory on 64-bit systems.
constexpr std::int64_t kMaxPasswordMemoryKib = 4 * 1024 * 1024;
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// A setting that cannot be used; the message starts with the field's name.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Refuse(const std::string& field, const std::string& reason) {
    throw FieldError(field + ": " + reason);
}

// Only an absent key keeps the default; a null counts as a wrong type. A game_slug of 5 is refused
// with "game_slug: has the wrong type (number)".
template <typename T>
void Take(const nlohmann::json& in, const char* key, T& field) {
    if (!in.contains(key))
        return;
    try {
        field = in.at(key).get<T>();
    } catch (const nlohmann::json::exception&) {
        Refuse(key, std::string("has the wrong type (") + in.at(key).type_name() + ")");
    }
}

// The final cast to Int loses nothing as long as the caller's min and max both fit that type.
template <typename Int>
void TakeInt(const nlohmann::json& in, const char* key, Int& field, std::int64_t min,
             std::int64_t max) {
    auto found = in.find(key);
    if (found == in.end())
        return;
    // Values above the int64 maximum are ruled out before the signed read below, where
    // 18446744073709551615 would turn into -1 and pass as an achievement id. A number written as
    // 5.0 is a float and is refused too.
    bool fits = found->is_number_integer() &&
                !(found->is_number_unsigned() &&
                  found->get<std::uint64_t>() >
                      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    if (!fits || found->get<std::int64_t>() < min || found->get<std::int64_t>() > max) {
        Refuse(key,
               "must be an integer from " + std::to_string(min) + " to " + std::to_string(max));
    }
    field = static_cast<Int>(found->get<std::int64_t>());
}

// A positive, finite number of seconds up to `max`.
void TakeSeconds(const nlohmann::json& in, const char* key, double& field, double max) {
    auto found = in.find(key);
    if (found == in.end())
        return;
    // The type is tested first because get<double>() throws on a text. A whole number such as 10
    // is accepted.
    if (!found->is_number() || !std::isfinite(found->get<double>()) ||
        found->get<double>() <= 0.0 || found->get<double>() > max) {
        Refuse(key, "must be a number of seconds above 0 and at most " +
                        std::to_string(static_cast<int>(max)));
    }
    field = found->get<double>();
}

// The two keys are independent: a file that sets only get_id_per_minute to 60 keeps the default
// burst of 20.
void TakeRateLimit(const nlohmann::json& in, const char* perMinuteKey, const char* burstKey,
                   RateLimit& limit) {
    TakeInt(in, perMinuteKey, limit.perMinute, 1, kMaxRate);
    TakeInt(in, burstKey, limit.burst, 1, kMaxRate);
}

AchievementRule ReadRule(const nlohmann::json& in) {
    if (!in.is_object())
        throw FieldError("must be an object with an id");
    // The id must be given, since its default of 0 would otherwise pass as a real id. The other
    // keys may be absent and then stay 0: no limits and no points.
    if (!in.contains("id"))
        Refuse("id", "is missing");
    AchievementRule rule;
    TakeInt(in, "id", rule.id, kInt32Min, kInt32Max);
    TakeInt(in, "daily_limit", rule.dailyLimit, 0, kInt32Max);
    TakeInt(in, "total_limit", rule.totalLimit, 0, kInt32Max);
    TakeInt(in, "points", rule.points, 0, kInt32Max);
    return rule;
}

// An empty list is valid and leaves the server with no achievements, because the result replaces
// the default rules instead of adding to them.
std::vector<AchievementRule> ReadRules(const nlohmann::json& in) {
    if (!in.is_array())
        Refuse("achievements", "must be a list");
    std::vector<AchievementRule> rules;
    std::set<std::int32_t> ids;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const std::string name = "achievements[" + std::to_string(i) + "]";
        try {
            rules.push_back(ReadRule(in[i]));
        } catch (const FieldError& e) {
            // Adds the position to the message: a third entry without an id gives
            // "achievements[2].id: is missing", while a second entry that is no object gives
            // "achievements[1]: must be an object with an id".
            throw FieldError(name + (in[i].is_object() ? "." : ": ") + e.what());
        }
        // Ids must be unique because FindRule() stops at the first match, so a second rule with
        // the same id would never apply. This stands outside the try block, so the name is not
        // added twice.
        if (!ids.insert(rules.back().id).second)
            Refuse(name + ".id", std::to_string(rules.back().id) + " is listed twice");
    }
    return rules;
}

// The fields that depend on each other or on a text's form.
void CheckTogether(const PointsConfig& config) {
    // The empty slug needs its own test, as find_first_not_of() returns npos for it, just as for a
    // valid one.
    if (config.gameSlug.empty() ||
        config.gameSlug.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") !=
            std::string::npos) {
        Refuse("game_slug", "must be letters, digits, '-' or '_'");
    }
    // rfind() with position 0 matches only at the start, which makes it a prefix test. It is
    // case-sensitive, and an empty address is allowed.
    if (!config.publicUrl.empty() && config.publicUrl.rfind("https://", 0) != 0 &&
        config.publicUrl.rfind("http://", 0) != 0) {
        Refuse("public_url", "must start with https:// or http://");
    }
    // Defaults take part in this check: a file that only lowers max_connections to 100 is refused,
    // because the limit per address is still 256.
    if (config.maxConnectionsPerAddress > config.maxConnections)
        Refuse("max_connections_per_address", "must not exceed max_connections");
}

}  // namespace

// Returns null for an unknown id. The pointer leads into the achievements vector, so it is valid
// only until that list changes or is destroyed.
const AchievementRule* PointsConfig::FindRule(std::int32_t id) const {
    for (const AchievementRule& rule : achievements) {
        if (rule.id == id)
            return &rule;
    }
    return nullptr;
}

std::string PointsConfig::Load(const std::string& path, PointsConfig& out) {
    std::ifstream file(path);
    if (!file)
        return "cannot read " + path;
    try {
        nlohmann::json in = nlohmann::json::parse(file);
        // Without this test a file holding just [] would load as all defaults, since no key is
        // ever found in an array.
        if (!in.is_object())
            return path + ": must be a JSON object";
        PointsConfig config;
        Take(in, "game_slug", config.gameSlug);
        TakeInt(in, "game_id", config.gameId, kInt32Min, kInt32Max);
        TakeInt(in, "public_version", config.publicVersion, kInt32Min, kInt32Max);
        Take(in, "public_url", config.publicUrl);
        TakeInt(in, "day_start_hours", config.dayStartHours, 0, 23);
        TakeInt(in, "day_start_minutes", config.dayStartMinutes, 0, 59);
        TakeInt(in, "sign_in_lifetime_seconds", config.signInLifetimeSeconds, 1,
                kMaxSignInLifetime);
        TakeInt(in, "max_body_bytes", config.maxBodyBytes, 1, kMaxBodyBytes);
        // The file can set 1 to 256; the default of 0 is kept by leaving the key out.
        TakeInt(in, "threads", config.threads, 1, kMaxThreads);
        TakeInt(in, "database_connections", config.databaseConnections, 1, kMaxDatabaseConnections);
        TakeSeconds(in, "request_head_seconds", config.requestHeadSeconds, kMaxHeadSeconds);
        TakeInt(in, "max_connections", config.maxConnections, 1, kMaxConnections);
        TakeInt(in, "max_connections_per_address", config.maxConnectionsPerAddress, 1,
                kMaxConnections);
        TakeRateLimit(in, "get_id_per_minute", "get_id_burst", config.getIdLimit);
        TakeRateLimit(in, "get_ott_per_minute", "get_ott_burst", config.getOttLimit);
        TakeRateLimit(in, "account_address_per_minute", "account_address_burst",
                      config.accountAddressLimit);
        TakeRateLimit(in, "account_email_per_minute", "account_email_burst",
                      config.accountEmailLimit);
        TakeInt(in, "session_lifetime_seconds", config.sessionLifetimeSeconds, 60,
                kMaxSessionLifetime);
        TakeInt(in, "password_ops_limit", config.passwordOpsLimit, 1, kMaxPasswordOps);
        TakeInt(in, "password_memory_kib", config.passwordMemoryKib, 8, kMaxPasswordMemoryKib);
        if (in.contains("achievements"))
            config.achievements = ReadRules(in.at("achievements"));
        // Runs after the last key is read, so it compares final values whatever their order in the
        // file.
        CheckTogether(config);
        out = std::move(config);
        return "";
    } catch (const FieldError& e) {
        return path + ": " + e.what();
    } catch (const nlohmann::json::exception& e) {
        return path + ": not valid JSON: " + e.what();
    }
}

}  // namespace pointsd
