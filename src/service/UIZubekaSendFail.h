#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "service/UIPopupBase.h"

// The points could not be sent; closing runs the stored close callback once.
class UIZubekaSendFail : public UIPopupBase {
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

    void Show(std::function<void()> callbackRetry = nullptr);
    void OnClickClose();

private:
    std::function<void()> _callbackRetry;
};
