/*
 * Reacts to the value "State" still holds when an animator state is left, not to which state that
 * was; values other than move and hit change nothing.
 */
#include "monsters/MonsterAnimReset.h"

#include "monsters/Monster.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

void MonsterAnimReset::OnStateExit(platform::Animator& animator, const platform::AnimatorStateInfo&,
                                   int) {
    state = animator.GetInteger("State");
    // Looked up at the first exit and kept for later ones.
    if (!monster)
        monster = animator.gameObject().GetComponent<Monster>();
    if (state == Monster::kStateMove) {
        animator.SetInteger("State", Monster::kStateIdle);
    } else if (state == Monster::kStateHit && monster) {
        monster->HitAnimationDone();
    }
}
