#pragma once

#include <utility>

#include "platform/fsm/StateMachineCore.h"

namespace platform {

// A state machine over an enumeration whose handlers belong to an owner component:
//
//   StateMachine<State> _fsm{*this, State::Init};
//   _fsm.OnEnter(State::Idle, [this] { Idle_Enter(); });
//   _fsm.OnEnterSequence(State::BI, [this] { return BI_Enter(); });
//   _fsm.OnExit(State::GetOneTimeToken, [this] { GetOneTimeToken_Exit(); });
//   _fsm.ChangeState(State::Idle);
//
// See StateMachineCore for the order of the calls.
template <typename E>
class StateMachine {
public:
    StateMachine(Component& owner, E initial) : core_(owner, static_cast<int>(initial)) {}

    void OnEnter(E state, StateMachineCore::Handler handler) {
        core_.OnEnter(static_cast<int>(state), std::move(handler));
    }
    void OnEnterSequence(E state, StateMachineCore::SequenceHandler handler) {
        core_.OnEnterSequence(static_cast<int>(state), std::move(handler));
    }
    void OnExit(E state, StateMachineCore::Handler handler) {
        core_.OnExit(static_cast<int>(state), std::move(handler));
    }

    void ChangeState(E state) { core_.ChangeState(static_cast<int>(state)); }
    E CurrState() const { return static_cast<E>(core_.CurrState()); }
    E LastState() const { return static_cast<E>(core_.LastState()); }
    bool InTransition() const { return core_.InTransition(); }

private:
    StateMachineCore core_;
};

}  // namespace platform
