#pragma once

#include "service/UINoticePopup.h"

// The achievement cannot be earned now (daily or total limit reached).
class UIZubekaDailyLimit : public UINoticePopup {
public:
    void Show();
    void OnClickOK();
};
