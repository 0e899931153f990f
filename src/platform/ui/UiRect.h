#pragma once

#include "platform/core/Math.h"

namespace platform {

// An axis-aligned rectangle; in screen space its origin is the bottom-left pixel (as touches).
struct UiRect {
    Vector2 min{0.0f};
    Vector2 max{0.0f};

    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vector2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && max.x > min.x &&
               max.y > min.y;
    }
};

}  // namespace platform
