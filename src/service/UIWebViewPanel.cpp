/*
 * Labels the frame's two buttons, shows or hides them together with the frame, and passes the
 * player's choice to the callback given to Show.
 */
#include "service/UIWebViewPanel.h"

void UIWebViewPanel::VisitFields(platform::FieldVisitor& v) {
    v.Field("txtOK", txtOK);
    v.Field("txtCancel", txtCancel);
    v.Field("btnOK", btnOK);
    v.Field("btnCancel", btnCancel);
    v.Field("txtEnglish", txtEnglish);
    v.Field("txtJapanese", txtJapanese);
}

void UIWebViewPanel::OnEnable() {
    if (_filled)
        return;
    // Set on the first enable, so later ones leave the labels alone.
    _filled = true;
    Fill();
}

void UIWebViewPanel::Fill() {
    const TextInfo& text = Localized(txtEnglish, txtJapanese);
    SetLabel(txtOK, text.ok);
    SetLabel(txtCancel, text.cancel);
}

void UIWebViewPanel::Show(bool show, std::function<void(bool)> callback) {
    SetOpen(show);
    if (btnOK)
        btnOK->SetEnabled(show);
    if (btnCancel)
        btnCancel->SetEnabled(show);
    // Each call replaces the callback, so Show(false) without one also drops the old callback.
    _callback = std::move(callback);
}

void UIWebViewPanel::OnClickClose(bool ok) {
    // A copy: the callback may show the frame again and so replace the stored one.
    std::function<void(bool)> callback = _callback;
    if (callback)
        callback(ok);
    Show(false);
}
