/*
 * Fills the question in the system language, keeps the caller's callback and answers it when the
 * player sends or cancels. The market page is opened by a static method, so another dialog can use
 * it without an instance.
 */
#include "service/UIZubekaSendConfirm.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "service/PelorinSettings.h"

void UIZubekaSendConfirm::VisitFields(platform::FieldVisitor& v) {
    v.Field("txtNotice", txtNotice);
    v.Field("txtMarketLink", txtMarketLink);
    v.Field("txtSend", txtSend);
    v.Field("txtCancel", txtCancel);
    v.Field("txtEnglish", txtEnglish);
    v.Field("txtJapanese", txtJapanese);
}

void UIZubekaSendConfirm::Show(std::function<void(bool)> callback) {
    const TextInfo& text = Localized(txtEnglish, txtJapanese);
    // No number is passed, so a "{1}" in this text would show as 0.
    SetLabel(txtNotice, Notice(text.notice));
    SetLabel(txtMarketLink, text.marketLink);
    SetLabel(txtSend, text.send);
    SetLabel(txtCancel, text.cancel);
    // Stored before the dialog opens, so a press finds the callback of this call and not an
    // earlier one.
    _callback = std::move(callback);
    SetOpen(true);
}

void UIZubekaSendConfirm::OnClickMarketLink() {
    OpenMarketPage();
}

void UIZubekaSendConfirm::OnClickClose(bool send) {
    // A copy: the callback may show the dialog again and so replace the stored one.
    std::function<void(bool)> callback = _callback;
    if (callback)
        callback(send);
    SetOpen(false);
}

void UIZubekaSendConfirm::OpenMarketPage() {
    PelorinSettings* settings = PelorinSettings::Current();
    // Without settings there is no address to open; the press leaves a warning in the log and
    // nothing else.
    if (!settings) {
        platform::Log::Warning("UIZubekaSendConfirm::OpenMarketPage() - no service settings");
        return;
    }
    platform::Device::OpenURL(settings->GetPelorinMarketUrl());
}
