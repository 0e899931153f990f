#pragma once

#include "platform/core/Component.h"

// A debug panel: its buttons call the service client's achievement operations directly and
// show each kind of advert.
class UITestPanel : public platform::Component {
public:
    int achievementID = 1000;

    void VisitFields(platform::FieldVisitor& v) override;

    void OnClickGetAchievements();
    void OnClickAddAchievement();
    void OnClickSendAchievements();
    void OnClickRewardedVideo();
    void OnClickWindowInterstitial();
    void OnClickFullScreenInterstitial();
};
