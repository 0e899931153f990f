#pragma once

#include "platform/core/Math.h"

namespace platform {

// What the UI did with this frame's touches, for input code that must not react to touches
// meant for buttons (the flippers). False everywhere when no UiSystem runs.
class UiInput {
public:
    // A touch target (a raycast Image or Text of an active canvas) is at this screen position
    // (pixels, bottom-left origin), as laid out at the start of the frame.
    static bool IsPointerOverUi(Vector2 screenPosition);
    // This finger's press began over UI and has not lifted yet (it is still reported in the
    // frame it lifts).
    static bool IsTouchConsumed(int fingerId);
};

}  // namespace platform
