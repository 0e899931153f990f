#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

// The notice that a rewarded video could not be watched. It is open while its panel object is
// active; Show fills the labels in the system language's texts ("{0}" in the notice is a line
// break) and stores the close callback, which the OK button runs once before hiding the panel.
class UIZubekaADFail : public platform::Component {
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
    bool IsOpen() const;

private:
    std::function<void()> _callbackRetry;
};
