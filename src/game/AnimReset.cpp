#include "game/AnimReset.h"

#include "platform/anim/Animator.h"

void AnimReset::OnStateUpdate(platform::Animator& animator, const platform::AnimatorStateInfo&,
                              int) {
    if (animator.GetInteger("State") == kKnockedDown)
        return;
    animator.SetInteger("State", 0);
}
