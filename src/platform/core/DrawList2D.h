#pragma once

#include <vector>

#include "platform/core/ImageData.h"
#include "platform/core/Math.h"

namespace platform {

// One textured or flat quad in screen pixels (origin top-left, y down), drawn after the 3D
// scene in list order. UI canvases fill it every frame; the renderer draws it.
struct Quad2D {
    Vector2 min{0.0f};  // top-left corner, pixels
    Vector2 max{0.0f};  // bottom-right corner, pixels
    Color color{1.0f};
    ImagePtr image;                // null: a flat colour
    Vector2 uvMin{0.0f};           // texture coordinates of min
    Vector2 uvMax{1.0f};           // texture coordinates of max
    float rotationDegrees = 0.0f;  // clockwise on screen, around the quad's centre
};

struct DrawList2D {
    std::vector<Quad2D> quads;
    void Clear() { quads.clear(); }
};

// The frame's shared 2D list: filled during LateUpdate, drawn in Render, cleared after.
DrawList2D& ScreenDrawList();

}  // namespace platform
