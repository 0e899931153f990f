/*
 * Ties each playfield component type to the string it is registered under, one call per type.
 */
#include "playfield/RegisterPlayfieldComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/BallDestroyTrigger.h"
#include "playfield/Booster.h"
#include "playfield/CameraContorl.h"
#include "playfield/Coin.h"
#include "playfield/CoinTargetPoint.h"
#include "playfield/CollisionActor.h"
#include "playfield/EffectControl.h"
#include "playfield/Flipper.h"
#include "playfield/Gate.h"
#include "playfield/GateEntrance.h"
#include "playfield/GroupItem.h"
#include "playfield/GroupPoint.h"
#include "playfield/GroupSwap.h"
#include "playfield/GroupTargetPoint.h"
#include "playfield/PinballBoard.h"
#include "playfield/Poll.h"
#include "playfield/Rail.h"
#include "playfield/RailEntrance.h"
#include "playfield/Railbooster.h"
#include "playfield/ReelWindow.h"
#include "playfield/Shooter.h"
#include "playfield/Slot.h"
#include "playfield/Spinner.h"
#include "playfield/SpinnerEntrance.h"
#include "playfield/TargetPoint.h"
#include "playfield/TriangleBound.h"
#include "playfield/Warp.h"

// Register takes the type as a template argument, so a new component needs its header included
// above as well as a line here. The strings are written by hand, and the compiler does not compare
// them with the class names.
void RegisterPlayfieldComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<Ball>("Ball");
    ComponentRegistry::Register<BallControl>("BallControl");
    ComponentRegistry::Register<BallDestroyTrigger>("BallDestroyTrigger");
    ComponentRegistry::Register<Flipper>("Flipper");
    ComponentRegistry::Register<Shooter>("Shooter");
    ComponentRegistry::Register<PinballBoard>("PinballBoard");
    ComponentRegistry::Register<GroupItem>("GroupItem");
    // GroupSwap finds its GroupPoint, and PinballBoard its swap pairs, by C++ type in Awake, so
    // renaming a string here leaves those lookups as they are.
    ComponentRegistry::Register<GroupSwap>("GroupSwap");
    ComponentRegistry::Register<GroupPoint>("GroupPoint");
    ComponentRegistry::Register<Slot>("Slot");
    ComponentRegistry::Register<Booster>("Booster");
    ComponentRegistry::Register<CollisionActor>("CollisionActor");
    ComponentRegistry::Register<Gate>("Gate");
    ComponentRegistry::Register<GateEntrance>("GateEntrance");
    // Poll, RailEntrance and Railbooster share the base BoundActor, yet each has its own entry;
    // the base is not registered here.
    ComponentRegistry::Register<Poll>("Poll");
    ComponentRegistry::Register<Rail>("Rail");
    ComponentRegistry::Register<RailEntrance>("RailEntrance");
    ComponentRegistry::Register<Railbooster>("Railbooster");
    ComponentRegistry::Register<Spinner>("Spinner");
    ComponentRegistry::Register<SpinnerEntrance>("SpinnerEntrance");
    ComponentRegistry::Register<TriangleBound>("TriangleBound");
    ComponentRegistry::Register<Warp>("Warp");
    ComponentRegistry::Register<TargetPoint>("TargetPoint");
    ComponentRegistry::Register<CoinTargetPoint>("CoinTargetPoint");
    ComponentRegistry::Register<GroupTargetPoint>("GroupTargetPoint");
    ComponentRegistry::Register<Coin>("Coin");
    ComponentRegistry::Register<ReelWindow>("ReelWindow");
    // The string repeats the class's spelling letter for letter. Changing it alone still compiles,
    // but data that uses the present string would no longer match.
    ComponentRegistry::Register<CameraContorl>("CameraContorl");
    ComponentRegistry::Register<EffectControl>("EffectControl");
}
