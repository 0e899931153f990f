#pragma once

#include <functional>
#include <unordered_map>

#include "platform/core/Sequence.h"

namespace platform {

class Component;

// The untyped engine of StateMachine<E>: states are ints, each with optional enter and exit
// handlers; an enter handler may be a sequence run on the owner component.
//
// A change calls the leaving state's exit handler, then the entered state's enter handler. A
// change to the current state does nothing. A change requested while an enter sequence runs
// is held and takes effect once that sequence has ended (the latest request wins).
class StateMachineCore {
public:
    using Handler = std::function<void()>;
    using SequenceHandler = std::function<Sequence()>;

    StateMachineCore(Component& owner, int initial)
        : owner_(owner), current_(initial), last_(initial) {}
    StateMachineCore(const StateMachineCore&) = delete;
    StateMachineCore& operator=(const StateMachineCore&) = delete;

    void OnEnter(int state, Handler handler) { handlers_[state].enter = std::move(handler); }
    void OnEnterSequence(int state, SequenceHandler handler) {
        handlers_[state].enterSequence = std::move(handler);
    }
    void OnExit(int state, Handler handler) { handlers_[state].exit = std::move(handler); }

    void ChangeState(int state);
    int CurrState() const { return current_; }
    int LastState() const { return last_; }
    // An enter sequence is running; changes wait for its end.
    bool InTransition() const;

private:
    struct Handlers {
        Handler enter;
        SequenceHandler enterSequence;
        Handler exit;
    };

    void Enter(int state);
    Sequence RunEnterSequence(Sequence inner);
    void FinishEnterSequence();

    Component& owner_;
    int current_;
    int last_;
    std::unordered_map<int, Handlers> handlers_;
    Sequence entering_;
    bool enteringSequence_ = false;
    bool hasPending_ = false;
    int pending_ = 0;
};

}  // namespace platform
