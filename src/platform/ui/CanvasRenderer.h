#pragma once

#include <vector>

#include "platform/core/DrawList2D.h"

namespace platform {

// Turns every root canvas into screen quads: canvases in drawing order, their graphics in
// hierarchy order, tinted by the button on their object and faded by their groups.
class CanvasRenderer {
public:
    static void Draw(std::vector<Quad2D>& out);
};

}  // namespace platform
