#include "pointsd/PointsConfig.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace pointsd {
namespace {

template <typename T>
void Take(const nlohmann::json& in, const char* key, T& field) {
    if (in.contains(key))
        field = in.at(key).get<T>();
}

AchievementRule ReadRule(const nlohmann::json& in) {
    AchievementRule rule;
    rule.id = in.at("id").get<std::int32_t>();
    Take(in, "daily_limit", rule.dailyLimit);
    Take(in, "total_limit", rule.totalLimit);
    return rule;
}

}  // namespace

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
        PointsConfig config;
        Take(in, "game_slug", config.gameSlug);
        Take(in, "game_id", config.gameId);
        Take(in, "public_version", config.publicVersion);
        Take(in, "public_url", config.publicUrl);
        Take(in, "day_start_hours", config.dayStartHours);
        Take(in, "day_start_minutes", config.dayStartMinutes);
        Take(in, "sign_in_lifetime_seconds", config.signInLifetimeSeconds);
        Take(in, "max_body_bytes", config.maxBodyBytes);
        Take(in, "threads", config.threads);
        Take(in, "database_connections", config.databaseConnections);
        if (in.contains("achievements")) {
            config.achievements.clear();
            for (const auto& rule : in.at("achievements"))
                config.achievements.push_back(ReadRule(rule));
        }
        out = std::move(config);
        return "";
    } catch (const nlohmann::json::exception& e) {
        return path + ": " + e.what();
    }
}

}  // namespace pointsd
