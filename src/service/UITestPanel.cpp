/*
 * Connects test buttons to the service client and the advert manager and writes what comes back to
 * the log. The achievement buttons go through Client, so without a current client a press only
 * logs a warning. Results are not shown on the panel itself.
 */
#include "service/UITestPanel.h"

#include "ads/ADGManager.h"
#include "platform/core/Log.h"
#include "service/PelorinNetClient.h"

namespace {

// An empty error means success and logs nothing. The prefix brings its own separator: "Error
// AddAchievement: " and "timeout" are joined as they stand.
void LogFailure(const char* what, const std::string& error) {
    if (!error.empty())
        platform::Log::Error("{}{}", what, error);
}

// Looks the client up at each press rather than keeping it. Callers must test the result, which
// may be null.
PelorinNetClient* Client() {
    PelorinNetClient* client = PelorinNetClient::Current();
    if (!client)
        platform::Log::Warning("UITestPanel::Client() - no service client");
    return client;
}

// Shared by the three advert buttons; it logs whatever message it receives at info level.
void LogAdvert(const std::string& message) {
    platform::Log::Info("UITestPanel::OnAdvertFinished() - {}", message);
}

}  // namespace

void UITestPanel::VisitFields(platform::FieldVisitor& v) {
    v.Field("achievementID", achievementID);
}

void UITestPanel::OnClickGetAchievements() {
    // The returned achievements are ignored here; just the error is looked at.
    if (PelorinNetClient* client = Client())
        client->GetAchievements([](const std::string& error, const auto&) {
            LogFailure("Error GetAchievements: ", error);
        });
}

void UITestPanel::OnClickAddAchievement() {
    // Sends the ID from the serialized field, which is 1000 unless the field data sets another.
    if (PelorinNetClient* client = Client())
        client->AddAchievement(achievementID, [](const std::string& error) {
            LogFailure("Error AddAchievement: ", error);
        });
}

void UITestPanel::OnClickSendAchievements() {
    if (PelorinNetClient* client = Client())
        client->SendAchievements(
            [](const std::string& error) { LogFailure("Error SendAchievements: ", error); });
}

void UITestPanel::OnClickRewardedVideo() {
    Dovu3::ADG::ADGManager::Instance()->ShowRewardedVideo(LogAdvert);
}

void UITestPanel::OnClickWindowInterstitial() {
    Dovu3::ADG::ADGManager::Instance()->ShowWindowInterstitial(LogAdvert, false);
}

void UITestPanel::OnClickFullScreenInterstitial() {
    Dovu3::ADG::ADGManager::Instance()->ShowFullScreenInterstitial(LogAdvert, false);
}
