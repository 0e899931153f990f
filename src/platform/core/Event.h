#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace platform {

// A multicast notification. Handlers added while it is being raised are called from the next
// raise on; handlers removed while it is raised are not called again.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Remove; `owner` lets one call remove every handler of a component.
    int Add(Handler handler, const void* owner = nullptr) {
        slots_.push_back({++lastId_, owner, std::move(handler), false});
        return lastId_;
    }
    void Remove(int id) {
        Drop([id](const Slot& s) { return s.id == id; });
    }
    void RemoveOwner(const void* owner) {
        Drop([owner](const Slot& s) { return s.owner == owner; });
    }
    void Clear() {
        Drop([](const Slot&) { return true; });
    }
    size_t Count() const {
        return static_cast<size_t>(
            std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.removed; }));
    }

    void Raise(Args... args) {
        ++depth_;
        const size_t count = slots_.size();
        for (size_t i = 0; i < count; ++i) {
            if (slots_[i].removed)
                continue;
            Handler handler = slots_[i].handler;
            handler(args...);
        }
        if (--depth_ == 0)
            Compact();
    }

private:
    struct Slot {
        int id;
        const void* owner;
        Handler handler;
        bool removed;
    };

    template <typename Pred>
    void Drop(Pred pred) {
        for (Slot& s : slots_) {
            if (pred(s))
                s.removed = true;
        }
        if (depth_ == 0)
            Compact();
    }
    void Compact() {
        slots_.erase(
            std::remove_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.removed; }),
            slots_.end());
    }

    std::vector<Slot> slots_;
    int lastId_ = 0;
    int depth_ = 0;
};

}  // namespace platform
