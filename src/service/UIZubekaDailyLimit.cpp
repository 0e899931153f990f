#include "service/UIZubekaDailyLimit.h"

void UIZubekaDailyLimit::VisitFields(platform::FieldVisitor& v) {
    v.Field("txtNotice", txtNotice);
    v.Field("txtOK", txtOK);
    v.Field("txtEnglish", txtEnglish);
    v.Field("txtJapanese", txtJapanese);
}

void UIZubekaDailyLimit::Show() {
    const TextInfo& text = Localized(txtEnglish, txtJapanese);
    SetLabel(txtNotice, Notice(text.notice));
    SetLabel(txtOK, text.ok);
    SetOpen(true);
}

void UIZubekaDailyLimit::OnClickOK() {
    SetOpen(false);
}
