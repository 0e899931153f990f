/*
 * Queues key changes as they arrive and, once per frame, replays them against the held state to
 * derive that frame's down and up flags.
 */
#include "platform/input/KeyTracker.h"

#include <algorithm>

#include "platform/input/OncePerFrameQueue.h"

namespace platform {

void KeyTracker::Set(Key key, bool down) {
    if (key == Key::Count)
        return;
    queue_.push_back({key, down});
}

bool KeyTracker::Apply(const Event& event) {
    const size_t i = Index(event.key);
    // A repeat of the current state sets no flag and does not hold back a later change of that key
    // in the same frame.
    if (held_[i] == event.down)
        return false;
    held_[i] = event.down;
    (event.down ? down_ : up_)[i] = true;
    return true;
}

void KeyTracker::BuildFrame() {
    down_.fill(false);
    up_.fill(false);
    DrainOncePerFrame(
        queue_, [](const Event& e) { return e.key; }, [this](const Event& e) { return Apply(e); });
}

bool KeyTracker::anyHeld() const {
    return std::ranges::any_of(held_, [](bool b) { return b; });
}
bool KeyTracker::anyWentDown() const {
    return std::ranges::any_of(down_, [](bool b) { return b; });
}

}  // namespace platform
