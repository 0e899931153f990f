#include "playfield/RegisterPlayfieldComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/BallDestroyTrigger.h"
#include "playfield/Flipper.h"
#include "playfield/GroupItem.h"
#include "playfield/GroupPoint.h"
#include "playfield/GroupSwap.h"
#include "playfield/PinballBoard.h"
#include "playfield/Shooter.h"
#include "playfield/Slot.h"

void RegisterPlayfieldComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<Ball>("Ball");
    ComponentRegistry::Register<BallControl>("BallControl");
    ComponentRegistry::Register<BallDestroyTrigger>("BallDestroyTrigger");
    ComponentRegistry::Register<Flipper>("Flipper");
    ComponentRegistry::Register<Shooter>("Shooter");
    ComponentRegistry::Register<PinballBoard>("PinballBoard");
    ComponentRegistry::Register<GroupItem>("GroupItem");
    ComponentRegistry::Register<GroupSwap>("GroupSwap");
    ComponentRegistry::Register<GroupPoint>("GroupPoint");
    ComponentRegistry::Register<Slot>("Slot");
}
