#pragma once

#include "platform/anim/AnimatorStateInfo.h"

namespace platform {

class Animator;

// A callback object attached to animator states by class name. Every animator makes its own
// instance per state, so fields keep per-animator state. Enter runs when the animator switches
// into the state, Update on every frame the animator spends in it (the entering frame included,
// after Enter), Exit when it switches out.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
};

}  // namespace platform
