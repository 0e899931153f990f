#pragma once

#include <nlohmann/json.hpp>

#include "service/UIPopupBase.h"

// The points were sent; the market link opens the market page and leaves the notice open.
class UIZubekaSendSuccess : public UIPopupBase {
public:
    struct TextInfo {
        std::string notice;
        std::string marketLink;
        std::string ok;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TextInfo, notice, marketLink, ok)
    };

    platform::Ref<platform::Text> txtNotice;
    platform::Ref<platform::Text> txtMarketLink;
    platform::Ref<platform::Text> txtOK;
    TextInfo txtEnglish;
    TextInfo txtJapanese;

    void VisitFields(platform::FieldVisitor& v) override;

    void Show();
    void OnClickMarketLink();
    void OnClickOK();
};
