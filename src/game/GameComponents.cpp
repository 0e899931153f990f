/*
 * Enters the game's component classes in the registry under fixed names, and the animator callback
 * in a registry of its own. The names are plain strings, so renaming a class does not change them,
 * and whatever looks a class up must use exactly the same spelling.
 */
#include "game/GameComponents.h"

#include "game/AnimReset.h"
#include "game/BallSearch.h"
#include "game/DataManager.h"
#include "game/FPSDiplay.h"
#include "game/IngameInput.h"
#include "game/IngameManager.h"
#include "game/IngameState.h"
#include "game/PEDestoryTimed.h"
#include "game/SoundManager.h"
#include "game/SoundObject.h"
#include "game/StartUp.h"
#include "game/TableNudge.h"
#include "game/TestSpawn.h"
#include "platform/anim/AnimBehaviours.h"
#include "platform/core/ComponentRegistry.h"

void RegisterGameComponents() {
    using platform::ComponentRegistry;
    // DataManager and SoundManager alone pass a number as well.
    ComponentRegistry::Register<DataManager>("DataManager", -100);
    ComponentRegistry::Register<IngameManager>("IngameManager");
    ComponentRegistry::Register<IngameState>("IngameState");
    ComponentRegistry::Register<IngameInput>("IngameInput");
    ComponentRegistry::Register<BallSearch>("BallSearch");
    ComponentRegistry::Register<TableNudge>("TableNudge");
    ComponentRegistry::Register<TestSpawn>("TestSpawn");
    ComponentRegistry::Register<StartUp>("StartUp");
    ComponentRegistry::Register<FPSDiplay>("FPSDiplay");
    ComponentRegistry::Register<SoundManager>("SoundManager", -90);
    ComponentRegistry::Register<SoundObject>("SoundObject");
    ComponentRegistry::Register<PEDestoryTimed>("PEDestoryTimed");
    // AnimReset is a StateMachineBehaviour and not a component, so it goes to AnimBehaviours.
    platform::AnimBehaviours::Register<AnimReset>("AnimReset");
}
