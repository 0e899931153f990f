#pragma once

#include "platform/core/Component.h"

class IngameManager;

// The in-game state machine of its scene's manager (Manager, a required reference). Every change
// stops the previous state's sequence and starts the new state's; PAUSE starts no sequence and
// leaves the stored one running where it is.
class IngameState : public platform::Component {
public:
    enum class STATE {
        READY = 0,
        START = 1,
        PLAY = 2,
        PAUSE = 3,
        CONTINUE_WAIT = 4,
        CONTINUE_PLAY = 5,
        GAME_OVER = 6,
        AD_CONTINUE_WAIT = 7,
        AD_CONTINUE_PLAY = 8,
    };

    // The life given back by a continue grows in over this many seconds.
    static constexpr float kContinueLifeTime = 1.0f;

    platform::Ref<IngameManager> Manager;

    void VisitFields(platform::FieldVisitor& v) override;

    STATE CurrState() const { return currState; }
    // The public entry for every other component; forwards to StateChange.
    void ChangeState(STATE newState);

private:
    void StateChange(STATE newState);
    // The sequence of a state's entry work, or an invalid sequence for PAUSE.
    platform::Sequence MakeSequence(STATE state);

    platform::Sequence SetReady();
    platform::Sequence StartGame();
    platform::Sequence Play();
    platform::Sequence ContinueWait();
    platform::Sequence ContinuePlay();
    platform::Sequence GameOver();
    platform::Sequence AdContinueWait();
    platform::Sequence AdContinuePlay();

    STATE currState = STATE::READY;
    platform::Sequence stateCor;
};
