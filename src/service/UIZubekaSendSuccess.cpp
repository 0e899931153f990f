/*
 * Fills the labels in the system language, then opens the notice. The market link shares the page
 * opening of UIZubekaSendConfirm, so both dialogs lead to the same address.
 */
#include "service/UIZubekaSendSuccess.h"

#include "service/UIZubekaSendConfirm.h"

void UIZubekaSendSuccess::VisitFields(platform::FieldVisitor& v) {
    v.Field("txtNotice", txtNotice);
    v.Field("txtMarketLink", txtMarketLink);
    v.Field("txtOK", txtOK);
    v.Field("txtEnglish", txtEnglish);
    v.Field("txtJapanese", txtJapanese);
}

void UIZubekaSendSuccess::Show() {
    const TextInfo& text = Localized(txtEnglish, txtJapanese);
    // The text takes line breaks through "{0}"; no number is given, so a "{1}" would show as 0.
    SetLabel(txtNotice, Notice(text.notice));
    SetLabel(txtMarketLink, text.marketLink);
    SetLabel(txtOK, text.ok);
    SetOpen(true);
}

void UIZubekaSendSuccess::OnClickMarketLink() {
    UIZubekaSendConfirm::OpenMarketPage();
}

void UIZubekaSendSuccess::OnClickOK() {
    SetOpen(false);
}
