/*
 * Ties the class of each monster and mini-board component to the name that scene files use for it.
 * The strings must therefore stay in step with those files, even if a class is renamed.
 */
#include "monsters/RegisterMonsterComponents.h"

#include "monsters/CatLook.h"
#include "monsters/CatMonster.h"
#include "monsters/GroupMonster.h"
#include "monsters/MiniBoard.h"
#include "monsters/MiniboardGoal.h"
#include "monsters/MinigameControl.h"
#include "monsters/MonsterAnimReset.h"
#include "monsters/PumpkinMonster.h"
#include "platform/anim/AnimBehaviours.h"
#include "platform/core/ComponentRegistry.h"

void RegisterMonsterComponents() {
    using platform::ComponentRegistry;
    // The one component here registered with an execution order of its own.
    ComponentRegistry::Register<MiniBoard>("MiniBoard", MiniBoard::kExecutionOrder);
    ComponentRegistry::Register<MiniboardGoal>("MiniboardGoal");
    ComponentRegistry::Register<GroupMonster>("GroupMonster");
    ComponentRegistry::Register<PumpkinMonster>("PumpkinMonster");
    ComponentRegistry::Register<CatMonster>("CatMonster");
    ComponentRegistry::Register<CatLook>("CatLook");
    // This is an animator state behaviour, not a component, so it goes into a separate registry.
    platform::AnimBehaviours::Register<MonsterAnimReset>("MonsterAnimReset");
    ComponentRegistry::Register<MinigameControl>("MinigameControl");
}
