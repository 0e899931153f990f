#include "platform/input/TouchTracker.h"

#include <algorithm>

#include "platform/input/OncePerFrameQueue.h"

namespace platform {

void TouchTracker::Press(int fingerId, Vector2 position) {
    queue_.push_back({Kind::Press, fingerId, position});
}
void TouchTracker::Move(int fingerId, Vector2 position) {
    queue_.push_back({Kind::Move, fingerId, position});
}
void TouchTracker::Release(int fingerId, Vector2 position) {
    queue_.push_back({Kind::Release, fingerId, position});
}
void TouchTracker::Cancel(int fingerId) {
    queue_.push_back({Kind::Cancel, fingerId, Vector2{0.0f}});
}

TouchTracker::Finger* TouchTracker::FindFinger(int fingerId) {
    auto found = std::find_if(fingers_.begin(), fingers_.end(),
                              [fingerId](const Finger& f) { return f.id == fingerId; });
    return found == fingers_.end() ? nullptr : &*found;
}

bool TouchTracker::Apply(const Event& event) {
    Finger* finger = FindFinger(event.fingerId);
    if (!finger) {
        if (event.kind != Kind::Press)
            return false;
        fingers_.push_back({event.fingerId, event.position, event.position, TouchPhase::Began});
        return true;
    }
    switch (event.kind) {
        case Kind::Press:
        case Kind::Move:
            finger->position = event.position;
            return false;
        case Kind::Release:
            finger->position = event.position;
            finger->phase = TouchPhase::Ended;
            return true;
        case Kind::Cancel:
            finger->phase = TouchPhase::Canceled;
            return true;
    }
    return false;
}

const std::vector<Touch>& TouchTracker::BuildFrame() {
    std::erase_if(fingers_, [](const Finger& f) {
        return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled;
    });
    for (Finger& f : fingers_)
        f.phase = TouchPhase::Stationary;
    DrainOncePerFrame(
        queue_, [](const Event& e) { return e.fingerId; },
        [this](const Event& e) { return Apply(e); });

    frame_.clear();
    for (Finger& f : fingers_) {
        if (f.phase == TouchPhase::Stationary && f.position != f.lastFramePosition) {
            f.phase = TouchPhase::Moved;
        }
        const Vector2 delta =
            f.phase == TouchPhase::Began ? Vector2{0.0f} : f.position - f.lastFramePosition;
        frame_.push_back({f.id, f.position, delta, f.phase});
        f.lastFramePosition = f.position;
    }
    return frame_;
}

}  // namespace platform
