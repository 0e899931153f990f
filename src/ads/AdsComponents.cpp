#include "ads/AdsComponents.h"

#include "ads/ADGEvent.h"
#include "ads/ADGInterstitial.h"
#include "ads/ADGManager.h"
#include "ads/ADGRewardedVideo.h"
#include "ads/FirebaseEvent.h"
#include "platform/core/ComponentRegistry.h"

void RegisterAdsComponents() {
    using platform::ComponentRegistry;
    // Early, so the slot of the current mode is initialised before the first ready screen asks
    // for the window advert.
    ComponentRegistry::Register<Dovu3::ADG::ADGManager>("ADGManager", -80);
    ComponentRegistry::Register<Dovu3::ADG::ADGInterstitial>("ADGInterstitial");
    ComponentRegistry::Register<Dovu3::ADG::ADGRewardedVideo>("ADGRewardedVideo");
    ComponentRegistry::Register<Dovu3::ADGEvent::ADGEvent>("ADGEvent");
    ComponentRegistry::Register<FirebaseEvent>("FirebaseEvent");
    Dovu3::ADG::ADGInterstitial::RegisterMessages();
    Dovu3::ADGEvent::ADGEvent::RegisterMessages();
}
