#include "service/ServiceConfig.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsSection.h"

namespace {

struct State {
    std::string overridePath;
    std::optional<ServiceConfig> current;
};

State& Shared() {
    static State state;
    return state;
}

// A key that is absent leaves the field unset; a value of the wrong type is an error.
void Take(platform::SettingsSection& in, const char* key, std::optional<bool>& field) {
    bool value = false;
    if (in.Find(key)) {
        in.Flag(key, value);
        field = value;
    }
}

void Take(platform::SettingsSection& in, const char* key, std::optional<std::string>& field) {
    std::string value;
    if (in.Find(key)) {
        in.String(key, value);
        field = value;
    }
}

void Take(platform::SettingsSection& in, const char* key, std::optional<int>& field) {
    int value = 0;
    if (in.Find(key)) {
        in.Integer(key, value, 0, INT_MAX);
        field = value;
    }
}

}  // namespace

std::string ServiceConfig::Load(const std::string& path, ServiceConfig& out) {
    nlohmann::json json;
    if (std::string error = platform::ReadSettingsFile(path, json); !error.empty())
        return error;
    try {
        platform::SettingsSection in(json, "");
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
        if (config.maxAnswerBytes && *config.maxAnswerBytes < 1)
            return path + ": \"maxAnswerBytes\" must be 1 or more";
        if (config.caBundle && !config.caBundle->empty()) {
            std::filesystem::path bundle(*config.caBundle);
            if (bundle.is_relative()) {
                config.caBundle = (std::filesystem::path(path).parent_path() / bundle).string();
            }
        }
        out = std::move(config);
        return "";
    } catch (const platform::SettingsError& e) {
        return path + ": " + e.what();
    }
}

std::string ServiceConfig::LoadCurrent() {
    State& state = Shared();
    const std::string path = state.overridePath.empty()
                                 ? platform::Paths::Asset("config/service.json")
                                 : state.overridePath;
    ServiceConfig loaded;
    std::string error = Load(path, loaded);
    state.current = std::move(loaded);
    return error;
}

const ServiceConfig& ServiceConfig::Current() {
    State& state = Shared();
    if (!state.current) {
        if (const std::string error = LoadCurrent(); !error.empty())
            platform::Log::Error("ServiceConfig::Current() - {}", error);
    }
    return *state.current;
}

void ServiceConfig::SetOverridePath(std::string path) {
    Shared().overridePath = std::move(path);
    Shared().current.reset();
}
