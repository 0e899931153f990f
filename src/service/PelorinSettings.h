#pragma once

#include <string>

#include "platform/core/Component.h"

struct ServiceConfig;

// The reward-points service settings of the boot scene (kept across scene loads), and the facts
// the boot flow learns at run time: whether the market is skipped, the user ID and whether the
// account is linked to the market.
class PelorinSettings : public platform::Component {
public:
    bool isTestBed = false;
    std::string gameNameEn;
    std::string gameNameJp;
    std::string urlAOSTermsOfService = "https://127.0.0.1:8443/terms/android.html?isWebview=1";
    std::string urlAOSPrivacyPolicy =
        "https://127.0.0.1:8443/privacy_policy/android.html?isWebview=1";
    std::string urlIOSTermsOfService = "https://127.0.0.1:8443/terms/ios.html?isWebview=1";
    std::string urlIOSPrivacyPolicy = "https://127.0.0.1:8443/privacy_policy/ios.html?isWebview=1";
    std::string baseUrl = "https://127.0.0.1:8443/client-api";
    std::string gameSlug;
    int publicVersion = 0;
    std::string testMarketAchievementUrl = "https://127.0.0.1:8443/games/achievements";
    std::string marketAchievementUrl = "https://127.0.0.1:8443/games/achievements";
    std::string startGameSceneName;
    // CA file trusted by the service client in addition to the system store ("" = none).
    std::string caBundle;
    // The largest answer the service client accepts; a larger one fails as a network error.
    int maxAnswerBytes = 1024 * 1024;

    // The settings of the loaded scenes, remembered after the first lookup; null (and the
    // warning "Nothing") when there are none.
    static PelorinSettings* Current();

    std::string GetGameName() const;
    const std::string& GetStartGameSceneName() const { return startGameSceneName; }
    const std::string& GetUserID() const { return _userID; }
    const std::string& GetPelorinMarketUrl() const;
    bool IsSkipPelorinMarket() const { return _skipPelorinMarket; }
    void SkipPelorinMarket(bool skip);
    void SetUserID(const std::string& id);
    bool IsConnectedMarket() const { return _isConnectedMarket; }
    void SetIsConnectedMarket(bool connected) { _isConnectedMarket = connected; }

    // Takes every setting the file names.
    void ApplyConfig(const ServiceConfig& config);

    void VisitFields(platform::FieldVisitor& visit) override;
    void Awake() override;
    void Start() override;

private:
    void LogEmptySettings() const;

    bool _skipPelorinMarket = false;
    std::string _userID;
    bool _isConnectedMarket = false;
};
