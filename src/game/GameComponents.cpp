#include "game/GameComponents.h"

#include "game/DataManager.h"
#include "platform/core/ComponentRegistry.h"

void RegisterGameComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<DataManager>("DataManager", -100);
}
