/*
 * Runs the stored close callback at most once per Show, emptying the field before the call.
 */
#include "ui/UIZubekaADFail.h"

void UIZubekaADFail::Show(std::function<void()> callbackRetry) {
    _callbackRetry = std::move(callbackRetry);
    ShowNotice();
}

void UIZubekaADFail::OnClickClose() {
    std::function<void()> close = std::move(_callbackRetry);
    _callbackRetry = nullptr;
    if (close)
        close();
    SetOpen(false);
}
