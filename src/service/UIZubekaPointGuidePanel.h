/*
 * Describes a guide panel as data: two text sets, one for each language, and two condition records
 * that the panel turns into labels. The records and text sets can be read from JSON, and the
 * panel's fields are handed to a visitor by VisitFields.
 */
#pragma once

#include <nlohmann/json.hpp>

#include "service/UIPopupBase.h"

// How to earn points: two conditions, each with the points it pays and how often a day.
// The labels are filled once, when the panel first becomes active.
class UIZubekaPointGuidePanel : public UIPopupBase {
public:
    // A new value also needs its name in EnumNames and a case in ConditionText, which otherwise
    // returns an empty text for it.
    enum class conditionType { FinishOneGame = 0, ClearLevel = 1, WatchVideo = 2 };
    // A friend defined inside the class is found through its argument type, so generic code can
    // ask for the names without naming this panel.
    friend constexpr auto EnumNames(conditionType) {
        using enum conditionType;
        return std::to_array<platform::EnumName<conditionType>>({{FinishOneGame, "FinishOneGame"},
                                                                 {ClearLevel, "ClearLevel"},
                                                                 {WatchVideo, "WatchVideo"}});
    }
    struct ConditionInfo {
        conditionType type = conditionType::FinishOneGame;
        // Replaces "{0}" in the text chosen by the type.
        int payments = 0;
        // Replaces "{0}" in the daily limit text, separately from the payment.
        int limitCount = 0;
        // A key missing from the JSON takes the value of a default-made record, so partial data
        // still loads.
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(ConditionInfo, type, payments, limitCount)
    };
    struct TextInfo {
        std::string title;
        std::string notice;
        // This and the next two are the sentences ConditionText chooses from, one for each
        // condition type.
        std::string finishOneGame;
        std::string clearLevel;
        std::string watchVideo;
        std::string dailyLimit;
        // "{0}" in this one is a line break, not a number.
        std::string note;
        std::string ok;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TextInfo, title, notice, finishOneGame,
                                                    clearLevel, watchVideo, dailyLimit, note, ok)
    };

    platform::Ref<platform::Text> txtTitle;
    platform::Ref<platform::Text> txtNotice;
    platform::Ref<platform::Text> txtCondition1;
    platform::Ref<platform::Text> txtCondition2;
    platform::Ref<platform::Text> txtCondition1Limit;
    platform::Ref<platform::Text> txtCondition2Limit;
    platform::Ref<platform::Text> txtNote;
    platform::Ref<platform::Text> txtOK;
    TextInfo txtEnglish;
    TextInfo txtJapanese;
    ConditionInfo condition1;
    ConditionInfo condition2;

    void VisitFields(platform::FieldVisitor& v) override;
    void OnEnable() override;

    void OnClickOK();
    // The condition's text from the set, "" for a type without one.
    static const std::string& ConditionText(const TextInfo& text, conditionType type);

private:
    void Fill();
    // Set by the first OnEnable and not cleared in this class.
    bool _filled = false;
};
