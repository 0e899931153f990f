/*
 * Opens the first haptic device once and plays rumbles on it, treating a failure at any SDL step
 * as having no vibrator.
 */
#include "platform/device/Haptics.h"

#include <SDL.h>

namespace platform {
namespace {

SDL_Haptic* OpenVibrator() {
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0 && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        return nullptr;
    }
    if (SDL_NumHaptics() <= 0)
        return nullptr;
    SDL_Haptic* haptic = SDL_HapticOpen(0);
    if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
        SDL_HapticClose(haptic);
        return nullptr;
    }
    return haptic;
}

}  // namespace

bool Haptics::Rumble(float strength, unsigned milliseconds) {
    // The static runs OpenVibrator() a single time, so a failed first try stays null and later
    // calls return false without trying again.
    static SDL_Haptic* const vibrator = OpenVibrator();
    return vibrator && SDL_HapticRumblePlay(vibrator, strength, milliseconds) == 0;
}

}  // namespace platform
