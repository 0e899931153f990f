#include "playfield/RegisterPlayfieldComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/BallDestroyTrigger.h"
#include "playfield/Flipper.h"
#include "playfield/PinballBoard.h"
#include "playfield/Shooter.h"

void RegisterPlayfieldComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<Ball>("Ball");
    ComponentRegistry::Register<BallControl>("BallControl");
    ComponentRegistry::Register<BallDestroyTrigger>("BallDestroyTrigger");
    ComponentRegistry::Register<Flipper>("Flipper");
    ComponentRegistry::Register<Shooter>("Shooter");
    ComponentRegistry::Register<PinballBoard>("PinballBoard");
}
