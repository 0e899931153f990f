/*
 * Keeps the members sorted as components join and removes them in batches. Membership is also
 * recorded as a bit in the component, which blocks a second Join until Prune clears it.
 */
#include "platform/core/HookList.h"

#include <algorithm>

namespace platform {
namespace {

bool RunsBefore(const Component* a, const Component* b) {
    const int oa = a->Type().executionOrder;
    const int ob = b->Type().executionOrder;
    return oa != ob ? oa < ob : a->creationSerial() < b->creationSerial();
}

}  // namespace

void HookList::Join(Component& component) {
    if (!component.Type().Overrides(hook_) || (component.hookLists_ & Bit()) != 0)
        return;
    component.hookLists_ |= Bit();
    const auto at = std::upper_bound(members_.begin(), members_.end(), &component, RunsBefore);
    const size_t index = static_cast<size_t>(at - members_.begin());
    // Inserting at or before the member being called shifts it one place on.
    if (cursor_ != kIdle && index <= cursor_)
        ++cursor_;
    members_.insert(at, &component);
}

void HookList::Prune() {
    stale_ = false;
    std::erase_if(members_, [this](Component* c) {
        if (Live(*c))
            return false;
        c->hookLists_ &= ~Bit();
        return true;
    });
}

void HookList::DropDead() {
    std::erase_if(members_, [](const Component* c) { return !c->IsAlive(); });
}

}  // namespace platform
