#pragma once

#include <vector>

#include "platform/core/Component.h"

class Flipper;
class Ball;
class BallDestroyTrigger;
class GroupSwap;

// The record of one table: its flippers, the ball templates, the drain, the camera limits,
// the start ball's launch speed and the swap pairs that flipper presses drive.
class PinballBoard : public platform::Component {
public:
    float StartShootForce = 35.0f;
    // The start ball's speed up the table is drawn from [StartShootForce, StartShootForce +
    // StartShootSpread], so that launches differ a little from game to game.
    float StartShootSpread = 0.0f;
    platform::Ref<Flipper> LeftFlipper;
    platform::Ref<Flipper> RightFlipper;
    platform::Ref<Ball> StartBall;
    std::vector<platform::Ref<Ball>> ExBalls;
    platform::Ref<BallDestroyTrigger> BallDstTrigger;
    int LeftMax = 0;
    int RightMax = 0;
    int TopMax = 0;
    // Every swap pair present when the board was created.
    std::vector<platform::Ref<GroupSwap>> groupSwaps;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;

    // Shifts the lamps of every swap pair one way: left (true) or right (false).
    void GroupSwapEffect(bool left);
    // One of ExBalls, drawn uniformly; null when the board has none.
    Ball* GetRandomExBall() const;
};
