#pragma once

#include "platform/core/Component.h"
#include "platform/input/Input.h"

// Reads the touch screen every physics step and drives the two flippers: a held touch on the
// left half of the screen presses the left flipper, one on the right half the right flipper.
// The Q key adds two extra balls, only while a game is played.
class IngameInput : public platform::Component {
public:
    // At most this many touches are examined.
    static constexpr int kMaxTouches = 2;

    void Awake() override;
    void FixedUpdate() override;

private:
    void CheckExtraBallKey();
    void CheckTouches();

    float screenCenter = 0.0f;
    long long extraBallFrame = -1;
};
