#pragma once

#include "service/UINoticePopup.h"

// The points of this run reached the overflow limit: "{1}" in the notice is the limit.
class UIZubekaOverflow : public UINoticePopup {
public:
    void Show(int limitZP);
    void OnClickOK();
};
