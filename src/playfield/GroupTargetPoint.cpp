/*
 * Watches a bank of targets that point back to it through SetParent. CheckAllDown stores the
 * position and, once all are down, starts ResetSequence, which ends in StandAll with the bonus.
 * The hub's ObjectOff event takes the other path, ResetTarget, which cancels the pending sequence
 * first.
 */
#include "playfield/GroupTargetPoint.h"

#include <algorithm>

#include "playfield/TableHub.h"
#include "playfield/TargetPoint.h"

void GroupTargetPoint::VisitFields(platform::FieldVisitor& v) {
    v.Field("Targets", Targets);
    v.Field("lastPos", lastPos);
    v.Field("ResetTime", ResetTime);
    v.Field("Score", Score);
}

void GroupTargetPoint::Awake() {
    for (const auto& target : Targets) {
        if (target)
            target->SetParent(this);
    }
    if (TableHub* manager = TableHub::Current()) {
        // The handler holds a Ref and tests it before use; passing this as owner lets OnDestroy
        // remove the handler.
        manager->ObjectOff.Add(
            [self = platform::Ref<GroupTargetPoint>(this)] {
                if (self)
                    self->ResetTarget();
            },
            this);
    }
}

void GroupTargetPoint::OnDestroy() {
    if (TableHub* manager = TableHub::Current())
        manager->ObjectOff.RemoveOwner(this);
}

void GroupTargetPoint::CheckAllDown(const platform::Vector3& pos) {
    lastPos = pos;
    // An empty slot in Targets counts as down, so it cannot block the bank.
    const bool allDown = std::all_of(Targets.begin(), Targets.end(),
                                     [](const auto& target) { return !target || target->Down; });
    if (allDown)
        pendingReset = StartSequence(ResetSequence());
}

platform::Sequence GroupTargetPoint::ResetSequence() {
    co_await platform::WaitSeconds{ResetTime};
    // The pause is looked at after the wait, then again every frame until it ends.
    while (TableHub::Current() && TableHub::Current()->Pause)
        co_await platform::NextFrame{};
    StandAll();
}

void GroupTargetPoint::StandAll() {
    TableHub* manager = TableHub::Current();
    if (Score > 0 && manager)
        manager->Events.Score(lastPos, Score, ScoreKind::Target);
    for (const auto& target : Targets) {
        if (target)
            target->SetStand();
    }
}

void GroupTargetPoint::ResetTarget() {
    // A bank that was about to stand up pays no bonus once the game is over.
    StopSequence(pendingReset);
    for (const auto& target : Targets) {
        if (target)
            target->SetStand();
    }
}
