#include "game/GameComponents.h"

#include "game/DataManager.h"
#include "game/FPSDiplay.h"
#include "game/IngameInput.h"
#include "game/IngameManager.h"
#include "game/IngameState.h"
#include "game/StartUp.h"
#include "game/TestSpawn.h"
#include "platform/core/ComponentRegistry.h"

void RegisterGameComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<DataManager>("DataManager", -100);
    ComponentRegistry::Register<IngameManager>("IngameManager");
    ComponentRegistry::Register<IngameState>("IngameState");
    ComponentRegistry::Register<IngameInput>("IngameInput");
    ComponentRegistry::Register<TestSpawn>("TestSpawn");
    ComponentRegistry::Register<StartUp>("StartUp");
    ComponentRegistry::Register<FPSDiplay>("FPSDiplay");
}
