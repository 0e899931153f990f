/*
 * Awards a group score once all its lamps are lit. Each lamp calls CheckAllHit after lighting, and
 * the completing one lights the group's own renderers, raises the score and runs the action given
 * to SetHitAction. TurnOffAll darkens the group again, at Awake and on the table's ObjectOff
 * event.
 */
#include "playfield/GroupPoint.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "playfield/GroupItem.h"
#include "playfield/GroupSwap.h"
#include "playfield/TableHub.h"

void GroupPoint::VisitFields(platform::FieldVisitor& v) {
    v.Field("PipeRender", PipeRender);
    v.Field("items", items);
    v.Field("Score", Score);
}

void GroupPoint::Awake() {
    // A list filled beforehand is kept; otherwise only direct children carrying a GroupItem are
    // taken.
    if (items.empty()) {
        for (platform::Transform* child : transform().children()) {
            if (GroupItem* item = child->gameObject().GetComponent<GroupItem>())
                items.emplace_back(item);
        }
    }
    if (TableHub* manager = TableHub::Current()) {
        manager->ObjectOff.Add(
            [self = platform::Ref<GroupPoint>(this)] {
                if (self)
                    self->TurnOffAll();
            },
            this);
    }
    TurnOffAll();
}

void GroupPoint::OnDestroy() {
    if (TableHub* manager = TableHub::Current())
        manager->ObjectOff.RemoveOwner(this);
}

void GroupPoint::SetHitAction(std::function<void()> _action) {
    allHitAction = std::move(_action);
}

void GroupPoint::CheckAllHit(const platform::Vector3& pos) {
    const bool allLit = std::all_of(items.begin(), items.end(),
                                    [](const auto& item) { return item && item->Activate; });
    // The empty test is needed because all_of is true for an empty range. A null item counts as
    // unlit.
    if (items.empty() || !allLit)
        return;
    // The group has no materials of its own, so the first item lends its look.
    items[0]->SetActiveShader(true, PipeRender);
    if (TableHub* manager = TableHub::Current(); manager)
        manager->Events.Score(pos, Score, ScoreKind::Group);
    if (allHitAction)
        allHitAction();
}

void GroupPoint::TurnOffAll() {
    if (items.empty() || !items[0])
        return;
    items[0]->SetActiveShader(false, PipeRender);
    TurnOffPairOf(*items[0]);
    // With four items listed pair by pair, items 0 and 2 reach both pairs.
    if (items.size() > 2 && items[2])
        TurnOffPairOf(*items[2]);
}

void GroupPoint::TurnOffPairOf(GroupItem& item) const {
    // Climbs from the item itself up to, but not including, this group; when no GroupSwap is
    // found, only the item is turned off.
    for (platform::Transform* node = &item.transform(); node && node != &transform();
         node = node->parent()) {
        if (GroupSwap* pair = node->gameObject().GetComponent<GroupSwap>()) {
            pair->TurnOffAll();
            return;
        }
    }
    item.TurnOff();
}
