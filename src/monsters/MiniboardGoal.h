#pragma once

#include <string>

#include "platform/core/Component.h"

namespace platform {
class SpriteRenderer;
}

class MiniBoard;

// One goal of the mini board: a trigger showing the prize it was dealt, which reports a ball
// entering it to its board.
class MiniboardGoal : public platform::Component {
public:
    platform::Ref<MiniBoard> Board;
    platform::Ref<platform::SpriteRenderer> render;
    int score = 0;

    void VisitFields(platform::FieldVisitor& v) override;
    void OnTriggerEnter(platform::Collider& other) override;

    // Shows the prize's picture on the goal and keeps the prize.
    void SetScore(int _score, const std::string& _spr);
};
