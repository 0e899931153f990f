#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/Event.h"
#include "service/UIPopupBase.h"

// The one-time agreement to the terms of service and the privacy policy. The two links open
// the pages of this platform (Android or iOS) in the browser; Agree tells the boot flow
// (onAgree) and hides the panel. The labels are filled once, when the panel first shows.
class UIPrivacyPolicyPanel : public UIPopupBase {
public:
    struct TextInfo {
        std::string title;
        std::string notice1;
        std::string notice2;
        std::string termsOfService;
        std::string privacyPolicy;
        std::string agree;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TextInfo, title, notice1, notice2,
                                                    termsOfService, privacyPolicy, agree)
    };

    platform::Ref<platform::Text> txtTitle;
    platform::Ref<platform::Text> txtNotice1;
    platform::Ref<platform::Text> txtNotice2;
    platform::Ref<platform::Text> txtTermsOfService;
    platform::Ref<platform::Text> txtPrivacyPolicy;
    platform::Ref<platform::Text> txtAgreeBtn;
    TextInfo txtEnglish;
    TextInfo txtJapanese;
    // The boot flow's agreement (PelorinScene::AgreePrivacyPolicy) listens here.
    platform::Event<> onAgree;

    void VisitFields(platform::FieldVisitor& v) override;
    void OnEnable() override;

    void OnClickTermsOfService();
    void OnClickPrivacyPolicy();
    void OnClickAgree();

private:
    void Fill();
    bool _filled = false;
};
