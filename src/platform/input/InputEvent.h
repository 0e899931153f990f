#pragma once

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualTouches.h"

namespace platform {

// One call into the input system, from any source (SDL, a script, a bot, a replay): enough to
// make the same call again.
struct InputEvent {
    enum class Kind { Touch, CancelTouch, Key, VirtualSide, Shake };
    Kind kind = Kind::Touch;
    int fingerId = 0;                    // Touch, CancelTouch
    Vector2 position{0.0f};              // Touch
    bool down = false;                   // Touch, Key, VirtualSide
    Key key = Key::Escape;               // Key
    ScreenSide side = ScreenSide::Left;  // VirtualSide
    // Engine seconds after the start of the frame before the one it was built into: where in
    // time it lands, and so the physics step it reaches.
    float offset = 0.0f;

    bool operator==(const InputEvent&) const = default;
};

}  // namespace platform
