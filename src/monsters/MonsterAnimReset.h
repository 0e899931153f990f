#pragma once

#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Object.h"

class Monster;

// Attached to monster animator states: when the animator leaves such a state, a walking request
// ("State" 1) goes back to idle and a finished hit (2) hands control back to the monster.
class MonsterAnimReset : public platform::StateMachineBehaviour {
public:
    void OnStateExit(platform::Animator& animator, const platform::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;

    int LastState() const { return state; }

private:
    int state = 0;
    platform::Ref<Monster> monster;
};
