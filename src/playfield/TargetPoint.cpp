/*
 * Reports a drop target's fall, with its position, to its bank's CheckAllDown; without a parent
 * nothing is reported.
 */
#include "playfield/TargetPoint.h"

#include "platform/core/Transform.h"
#include "playfield/GroupTargetPoint.h"

void TargetPoint::VisitFields(platform::FieldVisitor& v) {
    DropTarget::VisitFields(v);
    v.Field("parent", parent);
}

void TargetPoint::SetParent(GroupTargetPoint* _parent) {
    parent = _parent;
}

void TargetPoint::OnKnockedDown() {
    if (parent)
        parent->CheckAllDown(transform().position());
}
