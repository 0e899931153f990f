/*
 * Stores the close callback before the notice opens, and takes it out before running it.
 */
#include "service/UIZubekaSendFail.h"

void UIZubekaSendFail::Show(std::function<void()> callbackRetry) {
    _callbackRetry = std::move(callbackRetry);
    ShowNotice();
}

void UIZubekaSendFail::OnClickClose() {
    std::function<void()> close = std::move(_callbackRetry);
    // A moved-from std::function may still hold something, so it is cleared explicitly.
    _callbackRetry = nullptr;
    if (close)
        close();
    SetOpen(false);
}
