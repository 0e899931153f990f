#include "monsters/RegisterMonsterComponents.h"

#include "monsters/MiniBoard.h"
#include "monsters/MiniboardGoal.h"
#include "platform/core/ComponentRegistry.h"

void RegisterMonsterComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<MiniBoard>("MiniBoard", MiniBoard::kExecutionOrder);
    ComponentRegistry::Register<MiniboardGoal>("MiniboardGoal");
}
