#include "service/UIZubekaSendFail.h"

void UIZubekaSendFail::VisitFields(platform::FieldVisitor& v) {
    v.Field("txtNotice", txtNotice);
    v.Field("txtOK", txtOK);
    v.Field("txtEnglish", txtEnglish);
    v.Field("txtJapanese", txtJapanese);
}

void UIZubekaSendFail::Show(std::function<void()> callbackRetry) {
    const TextInfo& text = Localized(txtEnglish, txtJapanese);
    SetLabel(txtNotice, Notice(text.notice));
    SetLabel(txtOK, text.ok);
    _callbackRetry = std::move(callbackRetry);
    SetOpen(true);
}

void UIZubekaSendFail::OnClickClose() {
    std::function<void()> close = std::move(_callbackRetry);
    _callbackRetry = nullptr;
    if (close)
        close();
    SetOpen(false);
}
