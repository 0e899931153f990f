#pragma once

#include "platform/core/Math.h"

namespace platform {

// Project-wide physics values for game code, answered by the current engine's PhysicsSystem.
// Without one, gravity is zero, every layer pair collides and setters do nothing.
class Physics {
public:
    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
    // Stops (or, with ignore false, restores) contacts and trigger reports between two layers.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace platform
