#pragma once

#include <nlohmann/json.hpp>

#include "service/UIPopupBase.h"

// Points earned: "{1}" in the notice is the number of points.
class UIAddAchievementSuccess : public UIPopupBase {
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

    void Show(int zubekaPoint);
    void OnClickOK();
};
