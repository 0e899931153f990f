#pragma once

#include <functional>

#include "service/UINoticePopup.h"

// The notice that a rewarded video could not be watched. It is open while its panel object is
// active; Show fills the labels in the system language's texts ("{0}" in the notice is a line
// break) and stores the close callback, which the OK button runs once before hiding the panel.
class UIZubekaADFail : public UINoticePopup {
public:
    void Show(std::function<void()> callbackRetry = nullptr);
    void OnClickClose();

private:
    std::function<void()> _callbackRetry;
};
