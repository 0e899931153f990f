/*
 * Copies each touch event into two independent views, so building the frame's touches does not use
 * up events the physics steps still need, or the reverse.
 */
#include "platform/input/TouchTracker.h"

namespace platform {

void TouchTracker::Push(const TouchView::Event& event) {
    frame_.Push(event);
    step_.Push(event);
}

void TouchTracker::Press(int fingerId, Vector2 position, double time) {
    Push({TouchView::Kind::Press, fingerId, position, time});
}
void TouchTracker::Move(int fingerId, Vector2 position, double time) {
    Push({TouchView::Kind::Move, fingerId, position, time});
}
void TouchTracker::Release(int fingerId, Vector2 position, double time) {
    Push({TouchView::Kind::Release, fingerId, position, time});
}
void TouchTracker::Cancel(int fingerId, double time) {
    // The zero position is a filler: TouchView does not read it for a cancel.
    Push({TouchView::Kind::Cancel, fingerId, Vector2{0.0f}, time});
}

}  // namespace platform
