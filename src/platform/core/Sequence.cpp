/*
 * Connects coroutines to the frame loop through a shared SequenceState. Creating a coroutine makes
 * the state, which owns the coroutine frame; each co_await that suspends then records in it what
 * the routine is waiting for. The promise reaches the state through a plain pointer, since a
 * shared one would form a cycle and keep both alive.
 */
#include "platform/core/Sequence.h"

#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

SequenceState::~SequenceState() {
    if (handle)
        handle.destroy();
}

bool Sequence::Done() const {
    return state_ && state_->done;
}
bool Sequence::Running() const {
    return state_ && state_->scheduled && !state_->done;
}

Sequence Sequence::promise_type::get_return_object() {
    auto made = std::make_shared<SequenceState>();
    made->handle = Handle::from_promise(*this);
    state = made.get();
    made->self = made;
    return Sequence(std::move(made));
}

// Suspending here keeps the finished frame allocated, so the destroy() in ~SequenceState still has
// a frame to free. A body that threw also arrives here once its error is logged, and so counts as
// done.
std::suspend_always Sequence::promise_type::final_suspend() noexcept {
    state->done = true;
    state->scheduled = false;
    return {};
}

void Sequence::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error("Sequence::Resume() - a sequence failed: {}", e.what());
    } catch (...) {
        Log::Error("Sequence::Resume() - a sequence failed");
    }
}

namespace {
FrameClock& Clock() {
    return Engine::Current().clock();
}
}  // namespace

void NextFrame::await_suspend(Sequence::Handle h) const {
    SequenceState& s = *h.promise().state;
    s.wait = WaitKind::Frame;
    s.waitFrame = Clock().frameCount;
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
    SequenceState& s = *h.promise().state;
    s.wait = WaitKind::Seconds;
    s.waitFrame = Clock().frameCount;
    s.resumeTime = Clock().time + seconds;
}

void WaitUntil::await_suspend(Sequence::Handle h) const {
    SequenceState& s = *h.promise().state;
    s.wait = WaitKind::Condition;
    s.waitFrame = Clock().frameCount;
    s.condition = predicate;
}

bool SequenceAwaiter::await_ready() const noexcept {
    return !inner.Valid() || inner.Done();
}

bool SequenceAwaiter::await_suspend(Sequence::Handle h) const {
    SequenceState& waiter = *h.promise().state;
    const auto& innerState = inner.State();
    // Starting runs inner at once up to its first wait, so it may already be done below; returning
    // false then continues the waiter without suspending it.
    if (!innerState->owner && waiter.owner)
        waiter.owner->StartSequence(inner);
    if (innerState->done)
        return false;
    waiter.wait = WaitKind::Sequence;
    waiter.awaited = innerState;
    innerState->waiters.push_back(waiter.self);
    return true;
}

}  // namespace platform
