/*
 * Passes the point count to ShowNotice and closes on OK.
 */
#include "service/UIAddAchievementSuccess.h"

void UIAddAchievementSuccess::Show(int zubekaPoint) {
    ShowNotice(zubekaPoint);
}

void UIAddAchievementSuccess::OnClickOK() {
    SetOpen(false);
}
