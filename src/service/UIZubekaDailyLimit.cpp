/*
 * Opens the notice without a number of its own, and closes it on OK.
 */
#include "service/UIZubekaDailyLimit.h"

void UIZubekaDailyLimit::Show() {
    ShowNotice();
}

void UIZubekaDailyLimit::OnClickOK() {
    SetOpen(false);
}
