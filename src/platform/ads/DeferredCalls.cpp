/*
 * Keeps a clock and a list of calls with absolute due times; After adds to the list, and Advance
 * moves the clock and runs what has fallen due.
 */
#include "platform/ads/DeferredCalls.h"

#include <algorithm>

namespace platform {

void DeferredCalls::After(float seconds, std::function<void()> call) {
    pending_.push_back(Pending{now_ + std::max(0.0f, seconds), nextOrder_++, std::move(call)});
}

void DeferredCalls::Advance(float seconds) {
    // With now_ at 1.0, After(0.5) is due at 1.5: Advance(0.25) leaves it pending, a second one
    // reaches 1.5 and runs it.
    now_ += seconds;
    std::vector<Pending> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [this](const Pending& p) { return p.due > now_; });
    // Moved out of pending_ first, so a running call can schedule more without disturbing this
    // loop.
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    const long long generation = generation_;
    for (Pending& p : due) {
        // A call that cancels also stops the due calls behind it, which pending_ no longer holds.
        if (generation_ != generation)
            return;
        p.call();
    }
}

void DeferredCalls::Cancel() {
    pending_.clear();
    ++generation_;
}

}  // namespace platform
