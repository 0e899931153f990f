#pragma once

#include <nlohmann/json.hpp>

#include "service/UIPopupBase.h"

// The points of this run reached the overflow limit: "{1}" in the notice is the limit.
class UIZubekaOverflow : public UIPopupBase {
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

    void Show(int limitZP);
    void OnClickOK();
};
