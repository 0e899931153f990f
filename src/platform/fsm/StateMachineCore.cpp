/*
 * Switches between states by running their handlers, and starts a state's enter sequence on the
 * owner. RunEnterSequence() wraps that sequence so that its end reaches FinishEnterSequence(),
 * which passes a held change back to ChangeState(). Construction alone runs no enter handler for
 * the initial state.
 */
#include "platform/fsm/StateMachineCore.h"

#include "platform/core/Component.h"

namespace platform {

bool StateMachineCore::InTransition() const {
    return enteringSequence_ && entering_.Running();
}

void StateMachineCore::ChangeState(int state) {
    if (enteringSequence_ && !entering_.Running())
        enteringSequence_ = false;  // the owner stopped it: nothing is left to wait for
    if (enteringSequence_) {
        hasPending_ = true;
        pending_ = state;
        return;
    }
    if (state == current_)
        return;
    // Runs before current_ changes, so CurrState() inside the exit handler still gives the state
    // being left.
    if (auto found = handlers_.find(current_); found != handlers_.end() && found->second.exit)
        found->second.exit();
    last_ = current_;
    current_ = state;
    Enter(state);
}

void StateMachineCore::Enter(int state) {
    auto found = handlers_.find(state);
    if (found == handlers_.end())
        return;
    if (found->second.enter)
        found->second.enter();
    // The enter handler may itself have changed state; this one is then already left and its
    // sequence must not start.
    if (found->second.enterSequence && current_ == state) {
        enteringSequence_ = true;
        entering_ = RunEnterSequence(found->second.enterSequence());
        owner_.StartSequence(entering_);
    }
}

Sequence StateMachineCore::RunEnterSequence(Sequence inner) {
    co_await inner;
    FinishEnterSequence();
}

void StateMachineCore::FinishEnterSequence() {
    // Cleared before the ChangeState() below, which would otherwise hold the request again.
    enteringSequence_ = false;
    if (!hasPending_)
        return;
    hasPending_ = false;
    ChangeState(pending_);
}

}  // namespace platform
