#pragma once

#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Object.h"

class TargetPoint;

// Attached to drop-target animator states: returns the animator's "State" request to 0 once the
// animator has reached such a state, except while the target is knocked down (2), and tells the
// target when its stand-up request (3) has been played.
class AnimReset : public platform::StateMachineBehaviour {
public:
    static constexpr int kKnockedDown = 2;
    static constexpr int kStandUp = 3;

    void OnStateUpdate(platform::Animator& animator, const platform::AnimatorStateInfo& stateInfo,
                       int layerIndex) override;

private:
    void StandAnimationDone(platform::Animator& animator);

    // Looked up once among the animator's object and children, then kept.
    platform::Ref<TargetPoint> curTarget;
};
