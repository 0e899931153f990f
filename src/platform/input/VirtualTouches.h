#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace platform {

class TouchTracker;

enum class ScreenSide { Left, Right };

// Touches held on a fixed point of the left or right half of the screen on behalf of keys or a
// bot, so that desktop keys press the flippers through the same touch rules as fingers. A side's
// touch stays down while any of its holders holds it.
class VirtualTouches {
public:
    static constexpr int kLeftFingerId = 1;
    static constexpr int kRightFingerId = 2;
    // The holder bit a bot or script uses; keys use their own bits.
    static constexpr uint32_t kProgramHolder = 1u << 31;

    explicit VirtualTouches(TouchTracker& touches) : touches_(touches) {}

    // Presses or releases the side for one holder at `time` (engine seconds).
    void Hold(ScreenSide side, uint32_t holder, bool down, double time);
    // Keys that hold a side: Left Shift, Z, Left arrow (left); Right Shift, M, Right arrow (right).
    void OnKey(Key key, bool down, double time);

    // Quarter and three-quarter width at mid height, in pixels from the bottom-left corner.
    static Vector2 PointOf(ScreenSide side);
    static int FingerIdOf(ScreenSide side);

private:
    TouchTracker& touches_;
    uint32_t holders_[2] = {0, 0};
};

}  // namespace platform
