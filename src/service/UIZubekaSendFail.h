#pragma once

#include <functional>

#include "service/UINoticePopup.h"

// The points could not be sent; closing runs the stored close callback once.
class UIZubekaSendFail : public UINoticePopup {
public:
    void Show(std::function<void()> callbackRetry = nullptr);
    void OnClickClose();

private:
    std::function<void()> _callbackRetry;
};
