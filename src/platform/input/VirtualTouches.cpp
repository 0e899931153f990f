/*
 * Turns key presses and program holds into Press and Release calls on a TouchTracker, with one
 * finger id per screen half. OnKey maps a key to a side and a holder bit. Hold keeps a set of bits
 * per side and forwards only the change between empty and non-empty.
 */
#include "platform/input/VirtualTouches.h"

#include "platform/core/Screen.h"
#include "platform/input/TouchTracker.h"

namespace platform {

Vector2 VirtualTouches::PointOf(ScreenSide side) {
    const float fraction = side == ScreenSide::Left ? 0.25f : 0.75f;
    return {static_cast<float>(Screen::width()) * fraction,
            static_cast<float>(Screen::height()) * 0.5f};
}

int VirtualTouches::FingerIdOf(ScreenSide side) {
    return side == ScreenSide::Left ? kLeftFingerId : kRightFingerId;
}

void VirtualTouches::Hold(ScreenSide side, uint32_t holder, bool down, double time) {
    uint32_t& holders = holders_[side == ScreenSide::Left ? 0 : 1];
    const bool wasDown = holders != 0;
    holders = down ? (holders | holder) : (holders & ~holder);
    const bool isDown = holders != 0;
    // With Z and Left Shift both down, letting go of Z leaves a bit set, so no release goes out
    // until Shift is up too. Repeated presses by one holder also end here.
    if (isDown == wasDown)
        return;
    if (isDown) {
        touches_.Press(FingerIdOf(side), PointOf(side), time);
    } else {
        touches_.Release(FingerIdOf(side), PointOf(side), time);
    }
}

void VirtualTouches::OnKey(Key key, bool down, double time) {
    // The key's enum value picks its bit; bit 31 is kProgramHolder, so a key that holds a side
    // needs a value below 31.
    const uint32_t holder = 1u << static_cast<uint32_t>(key);
    switch (key) {
        case Key::LeftShift:
        case Key::Z:
        case Key::LeftArrow:
            Hold(ScreenSide::Left, holder, down, time);
            break;
        case Key::RightShift:
        case Key::M:
        case Key::RightArrow:
            Hold(ScreenSide::Right, holder, down, time);
            break;
        default:
            break;
    }
}

}  // namespace platform
