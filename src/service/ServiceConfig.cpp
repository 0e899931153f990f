/*
 * Reads the JSON settings file into optional fields and keeps the result for the run. Current()
 * chooses the path, calls Load once and stores what it got. SetOverridePath drops the stored
 * result, so a reference obtained from Current() must not be used after it, and settings already
 * applied to a component do not change.
 */
#include "service/ServiceConfig.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace {

struct State {
    std::string overridePath;
    std::optional<ServiceConfig> current;
};

State& Shared() {
    static State state;
    return state;
}

// A key present with the wrong JSON type, null included, makes get throw; Load turns that into its
// error text.
template <typename T>
void Take(const nlohmann::json& in, const char* key, std::optional<T>& field) {
    auto found = in.find(key);
    if (found != in.end())
        field = found->get<T>();
}

}  // namespace

std::string ServiceConfig::Load(const std::string& path, ServiceConfig& out) {
    std::ifstream file(path);
    if (!file)
        return "cannot read " + path;
    try {
        nlohmann::json in = nlohmann::json::parse(file);
        if (!in.is_object())
            return path + ": expected a JSON object";
        // Filled separately and moved to out only at the end, so a failure halfway leaves out
        // untouched.
        ServiceConfig config;
        Take(in, "isTestBed", config.isTestBed);
        Take(in, "urlAOSTermsOfService", config.urlAOSTermsOfService);
        Take(in, "urlAOSPrivacyPolicy", config.urlAOSPrivacyPolicy);
        Take(in, "urlIOSTermsOfService", config.urlIOSTermsOfService);
        Take(in, "urlIOSPrivacyPolicy", config.urlIOSPrivacyPolicy);
        Take(in, "baseUrl", config.baseUrl);
        Take(in, "gameSlug", config.gameSlug);
        Take(in, "publicVersion", config.publicVersion);
        Take(in, "testMarketAchievementUrl", config.testMarketAchievementUrl);
        Take(in, "marketAchievementUrl", config.marketAchievementUrl);
        Take(in, "startGameSceneName", config.startGameSceneName);
        Take(in, "caBundle", config.caBundle);
        Take(in, "maxAnswerBytes", config.maxAnswerBytes);
        // A value of 0 or less rejects the whole file, not just this key.
        if (config.maxAnswerBytes && *config.maxAnswerBytes < 1)
            return path + ": \"maxAnswerBytes\" must be 1 or more";
        if (config.caBundle && !config.caBundle->empty()) {
            std::filesystem::path bundle(*config.caBundle);
            // With the settings in "config/service.json", "ca.pem" becomes "config/ca.pem"; an
            // absolute path stays as written.
            if (bundle.is_relative()) {
                config.caBundle = (std::filesystem::path(path).parent_path() / bundle).string();
            }
        }
        out = std::move(config);
        return "";
    } catch (const nlohmann::json::exception& e) {
        return path + ": " + e.what();
    }
}

const ServiceConfig& ServiceConfig::Current() {
    State& state = Shared();
    if (!state.current) {
        const std::string path = state.overridePath.empty()
                                     ? platform::Paths::Asset("config/service.json")
                                     : state.overridePath;
        ServiceConfig loaded;
        std::string error = Load(path, loaded);
        if (!error.empty())
            platform::Log::Error("ServiceConfig::Current() - {}", error);
        // Stored even after a failure, so a broken file is read and logged once rather than on
        // each call.
        state.current = std::move(loaded);
    }
    return *state.current;
}

void ServiceConfig::SetOverridePath(std::string path) {
    Shared().overridePath = std::move(path);
    Shared().current.reset();
}
