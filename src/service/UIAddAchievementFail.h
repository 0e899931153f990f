#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "service/UIPopupBase.h"

// The achievement could not be reported; Retry tries once more.
class UIAddAchievementFail : public UIPopupBase {
public:
    struct TextInfo {
        std::string notice;
        std::string retry;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TextInfo, notice, retry)
    };

    platform::Ref<platform::Text> txtNotice;
    platform::Ref<platform::Text> txtRetry;
    TextInfo txtEnglish;
    TextInfo txtJapanese;

    void VisitFields(platform::FieldVisitor& v) override;

    // With show: fill, keep the callback and open. Without: only hide (the callback stays).
    void Show(bool show, std::function<void()> callbackRetry = nullptr);
    // Runs the retry once: the callback is forgotten and the panel hidden before it runs, so a
    // retry that fails again at once can show the panel anew.
    void OnClickRetry();

private:
    std::function<void()> _callbackRetry;
};
