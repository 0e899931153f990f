#pragma once

#include <nlohmann/json.hpp>

#include "service/UIPopupBase.h"

// The achievement cannot be earned now (daily or total limit reached).
class UIZubekaDailyLimit : public UIPopupBase {
public:
    struct TextInfo {
        std::string notice;
        std::string ok;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TextInfo, notice, ok)
    };

    platform::Ref<platform::Text> txtNotice;
    platform::Ref<platform::Text> txtOK;
    TextInfo txtEnglish;
    TextInfo txtJapanese;

    void VisitFields(platform::FieldVisitor& v) override;

    void Show();
    void OnClickOK();
};
