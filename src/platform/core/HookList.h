#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"

namespace platform {

// The components whose class overrides one frame hook, in execution order (execution order of
// the class, then creation). A component joins when it is enabled and leaves, at the start of
// the next pass, once it is disabled or destroyed. A component enabled during a pass is called
// in that pass when its place is still ahead, as it would be in a walk over every component.
class HookList {
public:
    explicit HookList(FrameHook hook) : hook_(hook) {}

    FrameHook hook() const { return hook_; }
    void Join(Component& component);
    // A member was disabled or destroyed: drop it before the next pass.
    void MarkStale() { stale_ = true; }
    // Before freeing destroyed components.
    void DropDead();
    size_t size() const { return members_.size(); }

    // Calls `call` on each started, active and enabled member.
    template <typename Call>
    void Run(Call call) {
        if (stale_)
            Prune();
        for (cursor_ = 0; cursor_ < members_.size(); ++cursor_) {
            Component* c = members_[cursor_];
            if (c->started_ && Live(*c))
                call(*c);
        }
        cursor_ = kIdle;
    }

private:
    static constexpr size_t kIdle = static_cast<size_t>(-1);
    static bool Live(const Component& c) { return c.IsAlive() && c.isActiveAndEnabled(); }
    unsigned Bit() const { return static_cast<unsigned>(hook_); }
    void Prune();

    FrameHook hook_;
    std::vector<Component*> members_;
    size_t cursor_ = kIdle;  // the member being called during a pass
    bool stale_ = false;
};

}  // namespace platform
