/*
 * Fills the agreement's labels in the system language and opens the legal pages at the addresses
 * kept in PelorinSettings. Each link names one settings field for Android and one for iOS, and
 * OpenPage reads the one that fits the build.
 */
#include "service/UIPrivacyPolicyPanel.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "service/PelorinSettings.h"

namespace {

#if defined(__ANDROID__)
constexpr bool kAndroid = true;
#else
// A build for anything but Android takes the iOS addresses.
constexpr bool kAndroid = false;
#endif

// Takes pointers to the members rather than strings, so the settings are looked up once, in here,
// and a missing settings object ends in a warning with no page opened.
void OpenPage(const std::string PelorinSettings::*android,
              const std::string PelorinSettings::*ios) {
    PelorinSettings* settings = PelorinSettings::Current();
    if (!settings) {
        platform::Log::Warning("UIPrivacyPolicyPanel::OpenPage() - no service settings");
        return;
    }
    platform::Device::OpenURL(settings->*(kAndroid ? android : ios));
}

}  // namespace

void UIPrivacyPolicyPanel::VisitFields(platform::FieldVisitor& v) {
    v.Field("txtTitle", txtTitle);
    v.Field("txtNotice1", txtNotice1);
    v.Field("txtNotice2", txtNotice2);
    v.Field("txtTermsOfService", txtTermsOfService);
    v.Field("txtPrivacyPolicy", txtPrivacyPolicy);
    v.Field("txtAgreeBtn", txtAgreeBtn);
    v.Field("txtEnglish", txtEnglish);
    v.Field("txtJapanese", txtJapanese);
}

void UIPrivacyPolicyPanel::OnEnable() {
    // The object may be enabled many times; the flag keeps the first texts, so a language changed
    // later does not show.
    if (_filled)
        return;
    _filled = true;
    Fill();
}

void UIPrivacyPolicyPanel::Fill() {
    const TextInfo& text = Localized(txtEnglish, txtJapanese);
    PelorinSettings* settings = PelorinSettings::Current();
    SetLabel(txtTitle, text.title);
    // "{0}" in the first notice is the game's name; without settings it is replaced by nothing,
    // and the panel still shows.
    SetLabel(txtNotice1, WithValue(text.notice1, settings ? settings->GetGameName() : ""));
    SetLabel(txtNotice2, text.notice2);
    SetLabel(txtTermsOfService, text.termsOfService);
    SetLabel(txtPrivacyPolicy, text.privacyPolicy);
    SetLabel(txtAgreeBtn, text.agree);
}

void UIPrivacyPolicyPanel::OnClickTermsOfService() {
    OpenPage(&PelorinSettings::urlAOSTermsOfService, &PelorinSettings::urlIOSTermsOfService);
}

void UIPrivacyPolicyPanel::OnClickPrivacyPolicy() {
    OpenPage(&PelorinSettings::urlAOSPrivacyPolicy, &PelorinSettings::urlIOSPrivacyPolicy);
}

void UIPrivacyPolicyPanel::OnClickAgree() {
    // Listeners run before the panel is hidden, so they still find it open.
    onAgree.Raise();
    SetOpen(false);
}
