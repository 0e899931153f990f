#pragma once

#include <optional>
#include <string>

// The service settings file (assets/config/service.json, or the file given with
// --service-config). Keys are the settings' field names; a key that is absent keeps the value
// of the scene. "caBundle" names a CA file to trust, relative to the settings file's folder;
// "maxAnswerBytes" caps the size of an answer the client accepts.
struct ServiceConfig {
    std::optional<bool> isTestBed;
    std::optional<std::string> urlAOSTermsOfService;
    std::optional<std::string> urlAOSPrivacyPolicy;
    std::optional<std::string> urlIOSTermsOfService;
    std::optional<std::string> urlIOSPrivacyPolicy;
    std::optional<std::string> baseUrl;
    std::optional<std::string> gameSlug;
    std::optional<int> publicVersion;
    std::optional<std::string> testMarketAchievementUrl;
    std::optional<std::string> marketAchievementUrl;
    std::optional<std::string> startGameSceneName;
    std::optional<std::string> caBundle;
    // The largest answer the service client accepts, in bytes (1 or more).
    std::optional<int> maxAnswerBytes;

    // Returns "" and fills `out`, or the reason the file cannot be used.
    static std::string Load(const std::string& path, ServiceConfig& out);

    // The settings of this run: the override file when one is set, else the assets' file.
    // A missing or broken file is logged and yields no overrides.
    static const ServiceConfig& Current();
    // Selects the file for Current(), which reads it on its next call ("" = the assets' file).
    static void SetOverridePath(std::string path);
};
