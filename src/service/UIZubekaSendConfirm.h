#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "service/UIPopupBase.h"

// Asks before the points are sent. The market link opens the market page in the browser and
// leaves the dialog open; Send and Cancel answer the callback with true or false.
class UIZubekaSendConfirm : public UIPopupBase {
public:
    struct TextInfo {
        std::string notice;
        std::string marketLink;
        std::string send;
        std::string cancel;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TextInfo, notice, marketLink, send, cancel)
    };

    platform::Ref<platform::Text> txtNotice;
    platform::Ref<platform::Text> txtMarketLink;
    platform::Ref<platform::Text> txtSend;
    platform::Ref<platform::Text> txtCancel;
    TextInfo txtEnglish;
    TextInfo txtJapanese;

    void VisitFields(platform::FieldVisitor& v) override;

    void Show(std::function<void(bool)> callback);
    void OnClickMarketLink();
    void OnClickSend() { OnClickClose(true); }
    void OnClickCancel() { OnClickClose(false); }
    // Answers the callback (kept for the next close until Show replaces it), then hides.
    void OnClickClose(bool send);

    // Opens the settings' market page in the system browser (also used by the success notice).
    static void OpenMarketPage();

private:
    std::function<void(bool)> _callback;
};
