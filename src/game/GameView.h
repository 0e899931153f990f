#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

// What the game flow asks of the interface: show scores and lives and switch its screens. The
// interface layer implements it (IngameUIManager); the game knows only this.
class GameView : public platform::Component {
public:
    // The session has already counted the points shown.
    virtual void ShowScore(const platform::Vector3& position, int val) = 0;
    virtual void ShowBoardScore(const platform::Vector3& _pos, int _score, float _time) = 0;
    // The session has just lost a life: its icon goes.
    virtual void DecreaseLife() = 0;
    // A life icon grows in over _time seconds; then the session gains the life.
    virtual platform::Sequence IncreaseLife(float _time) = 0;

    virtual void SetReady() = 0;
    virtual void ResetUI() = 0;
    virtual void SetGameOverUI() = 0;
    virtual void SetADContinueReset() = 0;
    // The count after a continue, and the count before play goes on.
    virtual platform::Sequence ContinueCounting() = 0;
    virtual platform::Sequence Counting() = 0;
};
