#pragma once

#include "playfield/DropTarget.h"

class GroupTargetPoint;

// One drop target; in a bank it tells the bank when it falls, so the bank can pay its bonus and
// raise all its targets once every one is down. A target of no bank stays down once hit.
class TargetPoint : public DropTarget {
public:
    platform::Ref<GroupTargetPoint> parent;

    void VisitFields(platform::FieldVisitor& v) override;

    void SetParent(GroupTargetPoint* _parent);

protected:
    void OnKnockedDown() override;
};
