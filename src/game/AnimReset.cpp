/*
 * Clears the animator's State request and reports a played stand-up to the target below the
 * animator.
 */
#include "game/AnimReset.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "playfield/CoinTargetPoint.h"
#include "playfield/TargetPoint.h"

void AnimReset::OnStateUpdate(platform::Animator& animator, const platform::AnimatorStateInfo&,
                              int) {
    // Read before the reset, because the old value decides whether the target is told; the next
    // update then finds 0 and does not tell it again.
    const int state = animator.GetInteger("State");
    if (state == kKnockedDown)
        return;
    animator.SetInteger("State", 0);
    if (state == kStandUp)
        StandAnimationDone(animator);
}

void AnimReset::StandAnimationDone(platform::Animator& animator) {
    if (!curTarget)
        curTarget = animator.gameObject().GetComponentInChildren<TargetPoint>();
    if (curTarget) {
        curTarget->StandAnimationDone();
        return;
    }
    // Reached only when there is no TargetPoint; this result is not kept, so it is looked up each
    // time.
    if (auto* coinTarget = animator.gameObject().GetComponentInChildren<CoinTargetPoint>())
        coinTarget->StandAnimationDone();
}
