/*
 * Moves one lit lamp between two on a flipper press and completes when both are lit. SwapActivate
 * runs behind the flag nowDelayed, which ClearDelay lowers after DelayTime. On completion
 * CheckAllHit hands over to the group that Awake found on the parent, or else scores and unlights
 * the pair itself.
 */
#include "playfield/GroupSwap.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "playfield/GroupItem.h"
#include "playfield/GroupPoint.h"
#include "playfield/TableHub.h"

void GroupSwap::VisitFields(platform::FieldVisitor& v) {
    v.Field("Score", Score);
    v.Field("LeftFlipper", LeftFlipper);
    v.Field("DelayTime", DelayTime);
    v.Field("LeftFlipperActor", LeftFlipperActor);
    v.Field("RightFlipperActor", RightFlipperActor);
    v.Field("nowDelayed", nowDelayed);
    v.Field("PipeRender", PipeRender);
    v.Field("group", group);
}

void GroupSwap::Awake() {
    if (platform::Transform* parent = transform().parent())
        group = parent->gameObject().GetComponent<GroupPoint>();
}

void GroupSwap::SwapActivate(bool leftClick) {
    if (nowDelayed)
        return;
    // The delay starts before the side is checked, so a press for the other side uses it up too:
    // at 0.2 seconds, a matching press 0.1 seconds later is dropped.
    nowDelayed = true;
    StartSequence(ClearDelay());
    if (!LeftFlipperActor || !RightFlipperActor)
        return;
    // Both lit or both dark leaves no single light to move.
    if (LeftFlipperActor->Activate == RightFlipperActor->Activate)
        return;
    if (LeftFlipper != leftClick)
        return;
    if (LeftFlipperActor->Activate) {
        LeftFlipperActor->TurnOff();
        RightFlipperActor->TurnOn();
    } else {
        LeftFlipperActor->TurnOn();
        RightFlipperActor->TurnOff();
    }
}

platform::Sequence GroupSwap::ClearDelay() {
    co_await platform::WaitSeconds{DelayTime};
    nowDelayed = false;
}

void GroupSwap::CheckAllHit(const platform::Vector3& pos) {
    if (!LeftFlipperActor || !RightFlipperActor)
        return;
    if (!LeftFlipperActor->Activate || !RightFlipperActor->Activate)
        return;
    LeftFlipperActor->SetActiveShader(true, PipeRender);
    // Inside a group the pair stays lit and its own Score is not paid.
    if (group) {
        group->CheckAllHit(pos);
        return;
    }
    if (TableHub* manager = TableHub::Current(); manager)
        manager->Events.Score(pos, Score, ScoreKind::Swap);
    TurnOffAll();
}

void GroupSwap::TurnOffAll() {
    if (LeftFlipperActor)
        LeftFlipperActor->TurnOff();
    if (RightFlipperActor)
        RightFlipperActor->TurnOff();
    if (LeftFlipperActor)
        LeftFlipperActor->SetActiveShader(false, PipeRender);
}
