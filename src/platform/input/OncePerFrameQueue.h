#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

// Applies queued input events in arrival order. Once an event changed the phase of its finger or
// key (pressed or released it), later events for that finger or key wait for the next frame, so
// that a press and a release arriving between two frames are both seen, one frame each.
// `apply` returns true when the event changed the phase.
template <typename Event, typename IdOf, typename Apply>
void DrainOncePerFrame(std::vector<Event>& queue, IdOf idOf, Apply apply) {
    using Id = decltype(idOf(std::declval<const Event&>()));
    std::vector<Event> later;
    std::vector<Id> changed;
    for (const Event& event : queue) {
        const Id id = idOf(event);
        if (std::find(changed.begin(), changed.end(), id) != changed.end()) {
            later.push_back(event);
            continue;
        }
        if (apply(event))
            changed.push_back(id);
    }
    queue = std::move(later);
}

}  // namespace platform
