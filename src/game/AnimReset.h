#pragma once

#include "platform/anim/StateMachineBehaviour.h"

// Attached to drop-target animator states: returns the animator's "State" request to 0 once the
// animator has reached such a state, except while the target is knocked down (2).
class AnimReset : public platform::StateMachineBehaviour {
public:
    static constexpr int kKnockedDown = 2;

    void OnStateUpdate(platform::Animator& animator, const platform::AnimatorStateInfo& stateInfo,
                       int layerIndex) override;
};
