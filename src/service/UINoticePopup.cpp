/*
 * Picks the text set of the system language and fills both labels before the dialog opens, so that
 * it does not appear with an earlier text.
 */
#include "service/UINoticePopup.h"

void UINoticePopup::VisitFields(platform::FieldVisitor& v) {
    v.Field("txtNotice", txtNotice);
    v.Field("txtOK", txtOK);
    v.Field("txtEnglish", txtEnglish);
    v.Field("txtJapanese", txtJapanese);
}

void UINoticePopup::ShowNotice(int number) {
    const TextInfo& text = Localized(txtEnglish, txtJapanese);
    SetLabel(txtNotice, Notice(text.notice, number));
    SetLabel(txtOK, text.ok);
    SetOpen(true);
}
