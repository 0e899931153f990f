/*
 * Works out a UI object's rect and pivot point from its parent's rect.
 */
#include "platform/ui/RectTransform.h"

namespace platform {

void RectTransform::VisitFields(FieldVisitor& v) {
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
}

RectPlacement RectTransform::PlaceIn(const UiRect& parent) const {
    const Vector2 parentSize = parent.size();
    const Vector2 anchorLow = parent.min + anchorMin * parentSize;
    const Vector2 anchorHigh = parent.min + anchorMax * parentSize;
    // For a parent from 0 to 1000, anchors 0 and 1, pivot 0.5, no offset and a sizeDelta of -40,
    // the size is 960, the pivot lies at 500 and the rect runs from 20 to 980.
    const Vector2 size = anchorHigh - anchorLow + sizeDelta;
    RectPlacement out;
    out.pivotPoint = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    out.rect.min = out.pivotPoint - pivot * size;
    out.rect.max = out.rect.min + size;
    return out;
}

RectPlacement RectTransform::Stretch(const UiRect& parent) {
    return RectPlacement{parent, parent.center()};
}

}  // namespace platform
