/*
 * Makes the component classes known by calling each library's registration function in turn, the
 * platform's first and then the game's own. A new library needs its call added here, and the whole
 * must run before a scene that names its components is loaded.
 */
#include "app/ComponentCatalog.h"

#include "ads/AdsComponents.h"
#include "game/GameComponents.h"
#include "monsters/RegisterMonsterComponents.h"
#include "platform/anim/RegisterAnimComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/physics/RegisterPhysicsComponents.h"
#include "platform/render/RegisterRenderComponents.h"
#include "platform/ui/UiComponents.h"
#include "playfield/RegisterPlayfieldComponents.h"
#include "service/ServiceComponents.h"
#include "ui/UiGameComponents.h"

void RegisterAllComponents() {
    platform::RegisterPhysicsComponents();
    platform::RegisterRenderComponents();
    platform::RegisterUiComponents();
    platform::RegisterAudioComponents();
    platform::RegisterAnimComponents();
    RegisterGameComponents();
    RegisterPlayfieldComponents();
    RegisterMonsterComponents();
    RegisterUiGameComponents();
    RegisterServiceComponents();
    RegisterAdsComponents();
}
