/*
 * Keeps the service's settings for the run: values from the scene, overlaid by those in the
 * settings file, plus facts set later such as the user ID. Awake does the overlay and Start passes
 * four of the merged fields to the network client, so a change to those fields after Start does
 * not reach the client from here. Other code gets at the component through Current(), which shares
 * one remembered reference.
 */
#include "service/PelorinSettings.h"

#include <utility>

#include "platform/core/CredentialMask.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "service/PelorinNetClient.h"
#include "service/ServiceConfig.h"

using platform::CredentialMask;
using platform::Log;

namespace {

platform::Ref<PelorinSettings>& Remembered() {
    static platform::Ref<PelorinSettings> settings;
    return settings;
}

// A present value wins even when it is false, 0 or empty: "isTestBed": false in the file turns off
// a scene's true. An absent one leaves the field alone.
template <typename T>
void Override(const std::optional<T>& value, T& field) {
    if (value)
        field = *value;
}

}  // namespace

PelorinSettings* PelorinSettings::Current() {
    auto& remembered = Remembered();
    // A lookup that finds nothing is not remembered, so the next call searches and warns again.
    if (!remembered)
        remembered = platform::FindObjectOfType<PelorinSettings>();
    if (!remembered)
        Log::Warning("PelorinSettings::Current() - Nothing");
    return remembered.get();
}

// Every language other than Japanese gets the English name.
std::string PelorinSettings::GetGameName() const {
    return platform::Device::systemLanguage() == platform::SystemLanguage::Japanese ? gameNameJp
                                                                                    : gameNameEn;
}

const std::string& PelorinSettings::GetPelorinMarketUrl() const {
    return isTestBed ? testMarketAchievementUrl : marketAchievementUrl;
}

void PelorinSettings::SkipPelorinMarket(bool skip) {
    Log::Info("PelorinSettings::SkipPelorinMarket() - Skip PelorinMarket: {}",
              skip ? "True" : "False");
    _skipPelorinMarket = skip;
}

void PelorinSettings::SetUserID(const std::string& id) {
    // The ID is given to CredentialMask before the first log line that involves it, and that line
    // prints only the result of Mask.
    CredentialMask::Remember(id);
    Log::Info("PelorinSettings::SetUserID() - SetUserID: {}", CredentialMask::Mask(id));
    _userID = id;
}

// The two game names have no counterpart in the file and always come from the scene. A new setting
// needs a line here, in VisitFields and in ServiceConfig::Load.
void PelorinSettings::ApplyConfig(const ServiceConfig& config) {
    Override(config.isTestBed, isTestBed);
    Override(config.urlAOSTermsOfService, urlAOSTermsOfService);
    Override(config.urlAOSPrivacyPolicy, urlAOSPrivacyPolicy);
    Override(config.urlIOSTermsOfService, urlIOSTermsOfService);
    Override(config.urlIOSPrivacyPolicy, urlIOSPrivacyPolicy);
    Override(config.baseUrl, baseUrl);
    Override(config.gameSlug, gameSlug);
    Override(config.publicVersion, publicVersion);
    Override(config.testMarketAchievementUrl, testMarketAchievementUrl);
    Override(config.marketAchievementUrl, marketAchievementUrl);
    Override(config.startGameSceneName, startGameSceneName);
    Override(config.caBundle, caBundle);
    Override(config.maxAnswerBytes, maxAnswerBytes);
}

// The user ID and the two market flags are not visited, so they start from their defaults.
void PelorinSettings::VisitFields(platform::FieldVisitor& visit) {
    visit.Field("isTestBed", isTestBed);
    visit.Field("gameNameEn", gameNameEn);
    visit.Field("gameNameJp", gameNameJp);
    visit.Field("urlAOSTermsOfService", urlAOSTermsOfService);
    visit.Field("urlAOSPrivacyPolicy", urlAOSPrivacyPolicy);
    visit.Field("urlIOSTermsOfService", urlIOSTermsOfService);
    visit.Field("urlIOSPrivacyPolicy", urlIOSPrivacyPolicy);
    visit.Field("baseUrl", baseUrl);
    visit.Field("gameSlug", gameSlug);
    visit.Field("publicVersion", publicVersion);
    visit.Field("testMarketAchievementUrl", testMarketAchievementUrl);
    visit.Field("marketAchievementUrl", marketAchievementUrl);
    visit.Field("startGameSceneName", startGameSceneName);
    visit.Field("caBundle", caBundle);
    visit.Field("maxAnswerBytes", maxAnswerBytes);
}

void PelorinSettings::Awake() {
    platform::DontDestroyOnLoad(&gameObject());
    // Must happen before Start, which checks the merged values and copies them to the client.
    ApplyConfig(ServiceConfig::Current());
}

void PelorinSettings::Start() {
    LogEmptySettings();
    // Without a client in the scenes nothing is passed on, and Start does not try again.
    if (PelorinNetClient* client = PelorinNetClient::Current()) {
        client->baseUrl = baseUrl;
        client->gameSlug = gameSlug;
        client->SetCaBundle(caBundle);
        client->SetMaxAnswerBytes(maxAnswerBytes);
    }
}

// Only reports: an empty setting stops nothing. caBundle is not listed because an empty one is
// valid and means none.
void PelorinSettings::LogEmptySettings() const {
    const std::pair<const char*, const std::string*> checked[] = {
        {"gameNameEn", &gameNameEn},
        {"gameNameJp", &gameNameJp},
        {"urlAOSTermsOfService", &urlAOSTermsOfService},
        {"urlAOSPrivacyPolicy", &urlAOSPrivacyPolicy},
        {"urlIOSTermsOfService", &urlIOSTermsOfService},
        {"urlIOSPrivacyPolicy", &urlIOSPrivacyPolicy},
        {"baseUrl", &baseUrl},
        {"gameSlug", &gameSlug},
        {"startGameSceneName", &startGameSceneName},
    };
    for (const auto& [name, value] : checked) {
        if (value->empty())
            Log::Error("Settings::{} is empty", name);
    }
}
