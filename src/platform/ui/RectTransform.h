#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"

namespace platform {

// Where a rect sits inside its parent's rect, in the parent's local units (y up).
struct RectPlacement {
    UiRect rect;
    Vector2 pivotPoint{0.0f};  // scaling by the object's Transform happens around this point
};

// The layout of a UI object inside its parent rect: anchors (fractions of the parent rect),
// pivot (fraction of its own rect), the pivot's offset from the anchor point and the size
// beyond the anchors' span, all in canvas units. The object's Transform local scale still
// applies (around the pivot, to the object and its children), so scale animations work.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    Vector2 anchoredPosition{0.0f};
    Vector2 sizeDelta{100.0f};

    void VisitFields(FieldVisitor& v) override;

    RectPlacement PlaceIn(const UiRect& parent) const;
    // An object under a canvas without a RectTransform fills its parent.
    static RectPlacement Stretch(const UiRect& parent);
};

}  // namespace platform
