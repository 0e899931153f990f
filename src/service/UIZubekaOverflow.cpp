#include "service/UIZubekaOverflow.h"

void UIZubekaOverflow::VisitFields(platform::FieldVisitor& v) {
    v.Field("txtNotice", txtNotice);
    v.Field("txtOK", txtOK);
    v.Field("txtEnglish", txtEnglish);
    v.Field("txtJapanese", txtJapanese);
}

void UIZubekaOverflow::Show(int limitZP) {
    const TextInfo& text = Localized(txtEnglish, txtJapanese);
    SetLabel(txtNotice, Notice(text.notice, limitZP));
    SetLabel(txtOK, text.ok);
    SetOpen(true);
}

void UIZubekaOverflow::OnClickOK() {
    SetOpen(false);
}
