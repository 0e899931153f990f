#include "service/ServiceComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "service/GameMoneyManager.h"
#include "service/PelorinAchievement.h"
#include "service/PelorinNetClient.h"
#include "service/PelorinSettings.h"
#include "service/ZubekaPointManager.h"

void RegisterServiceComponents() {
    using platform::ComponentRegistry;
    constexpr int kServiceOrder = -100;
    ComponentRegistry::Register<PelorinNetClient>("PelorinNetClient", kServiceOrder);
    ComponentRegistry::Register<PelorinSettings>("PelorinSettings", kServiceOrder + 1);
    ComponentRegistry::Register<GameMoneyManager>("GameMoneyManager", kServiceOrder + 2);
    ComponentRegistry::Register<ZubekaPointManager>("ZubekaPointManager", kServiceOrder + 2);
    ComponentRegistry::Register<PelorinAchievement>("PelorinAchievement", kServiceOrder + 3);
}
