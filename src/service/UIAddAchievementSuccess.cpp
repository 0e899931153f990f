#include "service/UIAddAchievementSuccess.h"

void UIAddAchievementSuccess::VisitFields(platform::FieldVisitor& v) {
    v.Field("txtNotice", txtNotice);
    v.Field("txtOK", txtOK);
    v.Field("txtEnglish", txtEnglish);
    v.Field("txtJapanese", txtJapanese);
}

void UIAddAchievementSuccess::Show(int zubekaPoint) {
    const TextInfo& text = Localized(txtEnglish, txtJapanese);
    SetLabel(txtNotice, Notice(text.notice, zubekaPoint));
    SetLabel(txtOK, text.ok);
    SetOpen(true);
}

void UIAddAchievementSuccess::OnClickOK() {
    SetOpen(false);
}
