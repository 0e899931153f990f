#pragma once

#include "service/UINoticePopup.h"

// Points earned: "{1}" in the notice is the number of points.
class UIAddAchievementSuccess : public UINoticePopup {
public:
    void Show(int zubekaPoint);
    void OnClickOK();
};
