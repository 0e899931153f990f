/*
 * Hands the limit to the notice as its number, and closes it on OK.
 */
#include "service/UIZubekaOverflow.h"

void UIZubekaOverflow::Show(int limitZP) {
    ShowNotice(limitZP);
}

void UIZubekaOverflow::OnClickOK() {
    SetOpen(false);
}
