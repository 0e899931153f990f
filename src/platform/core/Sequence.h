#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Component;
struct SequenceState;

// A resumable routine owned by a component (a C++20 coroutine). It is created suspended; the
// owner starts it with Component::StartSequence, which runs it at once up to its first wait.
// Copies share one routine, so a stored sequence can be stopped and started again and goes on
// from where it stopped.
//
//   Sequence Blink() {
//       while (true) { Show(); co_await WaitSeconds{0.5f}; Hide(); co_await NextFrame{}; }
//   }
class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(std::shared_ptr<SequenceState> state) : state_(std::move(state)) {}

    bool Valid() const { return state_ != nullptr; }
    bool Done() const;
    // Scheduled and not finished: it will be resumed by the frame loop.
    bool Running() const;
    const std::shared_ptr<SequenceState>& State() const { return state_; }
    friend bool operator==(const Sequence& a, const Sequence& b) { return a.state_ == b.state_; }

private:
    std::shared_ptr<SequenceState> state_;
};

// What a suspended sequence waits for before the frame loop resumes it.
enum class WaitKind { None, Frame, Seconds, Sequence, Condition };

struct SequenceState {
    ~SequenceState();

    Sequence::Handle handle;
    Component* owner = nullptr;
    bool scheduled = false;
    bool done = false;
    // True while its code runs, so a nested restart never resumes it re-entrantly.
    bool executing = false;
    WaitKind wait = WaitKind::None;
    long long waitFrame = 0;
    double resumeTime = 0.0;
    std::shared_ptr<SequenceState> awaited;
    std::function<bool()> condition;
    // Sequences suspended on this one; resumed as soon as it finishes.
    std::vector<std::weak_ptr<SequenceState>> waiters;
    std::weak_ptr<SequenceState> self;
};

struct Sequence::promise_type {
    SequenceState* state = nullptr;
    Sequence get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept;
    void return_void() {}
    void unhandled_exception();
};

// co_await NextFrame{}: resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await WaitSeconds{t}: resume in the first frame at least t seconds of scaled time later.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await WaitUntil{predicate}: resume in the first later frame where it holds.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await someSequence: starts it on the same owner if it has not started, then resumes once
// it has finished. The awaited sequence is scheduled on its own, so stopping the waiter leaves
// it running.
struct SequenceAwaiter {
    Sequence inner;
    bool await_ready() const noexcept;
    bool await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
inline SequenceAwaiter operator co_await(Sequence s) {
    return SequenceAwaiter{std::move(s)};
}

}  // namespace platform
