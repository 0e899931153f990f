/*
 * Keeps a queue of timed events and a list of fingers, and advances both once per Build. Build
 * first drops fingers that ended last tick, resets the rest to Stationary, applies the due events
 * and then works out movement. Events that are not due, or are held back by the once-per-tick
 * rule, stay queued in order.
 */
#include "platform/input/TouchView.h"

#include <algorithm>

#include "platform/input/OncePerFrameQueue.h"

namespace platform {
namespace {
// Step ends are sums of float steps: an event stamped at a step's end still belongs to it.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

TouchView::Finger* TouchView::FindFinger(int fingerId) {
    auto found = std::find_if(fingers_.begin(), fingers_.end(),
                              [fingerId](const Finger& f) { return f.id == fingerId; });
    return found == fingers_.end() ? nullptr : &*found;
}

bool TouchView::Apply(const Event& event) {
    Finger* finger = FindFinger(event.fingerId);
    if (!finger) {
        // A move, release or cancel for a finger that is not down is dropped.
        if (event.kind != Kind::Press)
            return false;
        fingers_.push_back({event.fingerId, event.position, event.position, TouchPhase::Began});
        return true;
    }
    switch (event.kind) {
        case Kind::Press:
        case Kind::Move:
            // Returns false because a move is no phase change, so a release can still follow in
            // the same tick.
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

void TouchView::ApplyDue(double until) {
    // Cuts at the first event that is too late; those behind it wait too, which keeps arrival
    // order.
    const auto firstLater = std::find_if(queue_.begin(), queue_.end(), [until](const Event& e) {
        return e.time > until + kTimeTolerance;
    });
    std::vector<Event> due(queue_.begin(), firstLater);
    std::vector<Event> later(firstLater, queue_.end());
    DrainOncePerFrame(
        due, [](const Event& e) { return e.fingerId; },
        [this](const Event& e) { return Apply(e); });
    // What the once-per-tick rule held back goes first next tick.
    due.insert(due.end(), later.begin(), later.end());
    queue_ = std::move(due);
}

const std::vector<Touch>& TouchView::Build(double until) {
    // Removed before new events apply, so a press that reuses the id starts a fresh finger with
    // Began.
    std::erase_if(fingers_, [](const Finger& f) {
        return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled;
    });
    for (Finger& f : fingers_)
        f.phase = TouchPhase::Stationary;
    ApplyDue(until);

    tick_.clear();
    for (Finger& f : fingers_) {
        if (f.phase == TouchPhase::Stationary && f.position != f.lastTickPosition) {
            f.phase = TouchPhase::Moved;
        }
        // A finger that lifts still reports its last movement: from (100, 50) to a release at
        // (104, 50) gives Ended with a delta of (4, 0).
        const Vector2 delta =
            f.phase == TouchPhase::Began ? Vector2{0.0f} : f.position - f.lastTickPosition;
        tick_.push_back({f.id, f.position, delta, f.phase});
        f.lastTickPosition = f.position;
    }
    return tick_;
}

}  // namespace platform
