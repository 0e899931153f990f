/*
 * Sets the frame rate for the whole application and passes on one advert request per run.
 */
#include "game/DataManager.h"

#include "ads/ADGManager.h"
#include "platform/core/Time.h"

namespace {
constexpr int kFrameRate = 60;
}

void DataManager::VisitFields(platform::FieldVisitor& v) {
    v.Field("EngFont", EngFont);
    v.Field("JpFont", JpFont);
}

void DataManager::Awake() {
    if (!ClaimInstance())
        return;
    platform::Time::SetTargetFrameRate(kFrameRate);
}

void DataManager::ShowWindowAD() {
    if (showWindowAD)
        return;
    // Set before the call, so a second request during it is turned away.
    showWindowAD = true;
    Dovu3::ADG::ADGManager::Instance()->ShowWindowInterstitial(nullptr, false);
}
