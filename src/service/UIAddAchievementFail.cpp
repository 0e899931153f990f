/*
 * Fills and opens the failure panel, and holds the retry callback from Show until the button is
 * pressed.
 */
#include "service/UIAddAchievementFail.h"

void UIAddAchievementFail::VisitFields(platform::FieldVisitor& v) {
    v.Field("txtNotice", txtNotice);
    v.Field("txtRetry", txtRetry);
    v.Field("txtEnglish", txtEnglish);
    v.Field("txtJapanese", txtJapanese);
}

void UIAddAchievementFail::Show(bool show, std::function<void()> callbackRetry) {
    if (!show) {
        SetOpen(false);
        return;
    }
    const TextInfo& text = Localized(txtEnglish, txtJapanese);
    SetLabel(txtNotice, Notice(text.notice));
    SetLabel(txtRetry, text.retry);
    _callbackRetry = std::move(callbackRetry);
    SetOpen(true);
}

void UIAddAchievementFail::OnClickRetry() {
    // Moved to a local so that a Show() made from within the retry can store a new callback
    // without destroying the one still running.
    std::function<void()> retry = std::move(_callbackRetry);
    _callbackRetry = nullptr;
    SetOpen(false);
    if (retry)
        retry();
}
