#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Positions are pixels with the origin at the bottom-left corner.
struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// Keys the game reads; desktop keyboards map onto them.
enum class Key {
    Escape,
    LeftShift,
    RightShift,
    Z,
    M,
    Q,
    LeftArrow,
    RightArrow,
    Space,
    Return,
    S,  // debug: completes the slot's start group
    Count
};

// The frame's input, read by game code. Filled once per frame by the input system (from SDL
// events, a scripted input file, or a bot); a touch that began this frame reports Began, one that
// lifted reports Ended in the frame it lifted and is gone the frame after.
// Keys Left Shift, Z and Left arrow hold a virtual touch on the left half of the screen, Right
// Shift, M and Right arrow one on the right half, so touches stay the only flipper rule.
class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool anyKey();
    static bool anyKeyDown();
    // The phone was shaken since the last frame (its accelerometer, read through SDL).
    static bool shaken();
};

}  // namespace platform
