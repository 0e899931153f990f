#pragma once

namespace platform {

// The device's vibrator through SDL's haptic subsystem, opened on first use.
class Haptics {
public:
    // Plays a short rumble; false when the device has no vibrator.
    static bool Rumble(float strength, unsigned milliseconds);
};

}  // namespace platform
