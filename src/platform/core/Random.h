#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace platform {

// The one seedable random generator of the game (xoshiro128**), so a seed replays a game.
class Random {
public:
    static void InitState(uint64_t seed);
    // Integer range: min inclusive, max exclusive (returns min when max <= min).
    static int Range(int min, int max);
    // Float range: both ends inclusive.
    static float Range(float min, float max);
    // Uniform in [0, 1].
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();

private:
    static uint32_t Next();
};

}  // namespace platform
