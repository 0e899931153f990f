#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/ui/Button.h"
#include "service/UIPopupBase.h"

// The frame around the market web view: OK (signed in, send) and Cancel. Hidden, its buttons
// are disabled too, so a press that arrives late does nothing. The labels are filled once,
// when the panel first shows.
class UIWebViewPanel : public UIPopupBase {
public:
    struct TextInfo {
        std::string ok;
        std::string cancel;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TextInfo, ok, cancel)
    };

    platform::Ref<platform::Text> txtOK;
    platform::Ref<platform::Text> txtCancel;
    platform::Ref<platform::Button> btnOK;
    platform::Ref<platform::Button> btnCancel;
    TextInfo txtEnglish;
    TextInfo txtJapanese;

    void VisitFields(platform::FieldVisitor& v) override;
    void OnEnable() override;

    void Show(bool show, std::function<void(bool)> callback = nullptr);
    void OnClickOK() { OnClickClose(true); }
    void OnClickCancel() { OnClickClose(false); }
    // Answers the callback with the flag, then hides the frame and forgets the callback.
    void OnClickClose(bool ok);

private:
    void Fill();
    bool _filled = false;
    std::function<void(bool)> _callback;
};
