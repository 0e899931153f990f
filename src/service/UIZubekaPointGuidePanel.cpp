/*
 * Builds the guide's labels from one language's text set and the two condition records. The
 * condition's type picks a sentence, and its numbers go into the "{0}" of that sentence and of the
 * daily limit text.
 */
#include "service/UIZubekaPointGuidePanel.h"

void UIZubekaPointGuidePanel::VisitFields(platform::FieldVisitor& v) {
    v.Field("txtTitle", txtTitle);
    v.Field("txtNotice", txtNotice);
    v.Field("txtCondition1", txtCondition1);
    v.Field("txtCondition2", txtCondition2);
    v.Field("txtCondition1Limit", txtCondition1Limit);
    v.Field("txtCondition2Limit", txtCondition2Limit);
    v.Field("txtNote", txtNote);
    v.Field("txtOK", txtOK);
    v.Field("txtEnglish", txtEnglish);
    v.Field("txtJapanese", txtJapanese);
    v.Field("condition1", condition1);
    v.Field("condition2", condition2);
}

void UIZubekaPointGuidePanel::OnEnable() {
    if (_filled)
        return;
    // Later changes to the conditions or the language do not reach the labels, as Fill runs once.
    _filled = true;
    Fill();
}

void UIZubekaPointGuidePanel::Fill() {
    const TextInfo& text = Localized(txtEnglish, txtJapanese);
    SetLabel(txtTitle, text.title);
    SetLabel(txtNotice, text.notice);
    // With 50 payments, a text such as "Clear a level: {0}" becomes "Clear a level: 50". A type
    // without a text leaves the label empty.
    SetLabel(txtCondition1,
             WithValue(ConditionText(text, condition1.type), std::to_string(condition1.payments)));
    SetLabel(txtCondition2,
             WithValue(ConditionText(text, condition2.type), std::to_string(condition2.payments)));
    SetLabel(txtCondition1Limit, WithValue(text.dailyLimit, std::to_string(condition1.limitCount)));
    SetLabel(txtCondition2Limit, WithValue(text.dailyLimit, std::to_string(condition2.limitCount)));
    // Here "{0}" is a line break, as in the notices, but the note takes no number: a "{1}" in it
    // would stay as written.
    SetLabel(txtNote, WithValue(text.note, "\n"));
    SetLabel(txtOK, text.ok);
}

void UIZubekaPointGuidePanel::OnClickOK() {
    SetOpen(false);
}

const std::string& UIZubekaPointGuidePanel::ConditionText(const TextInfo& text,
                                                          conditionType type) {
    // The method returns a reference, so the empty text must outlive the call; a plain local would
    // be gone by then.
    static const std::string none;
    switch (type) {
        case conditionType::FinishOneGame:
            return text.finishOneGame;
        case conditionType::ClearLevel:
            return text.clearLevel;
        case conditionType::WatchVideo:
            return text.watchVideo;
    }
    return none;
}
