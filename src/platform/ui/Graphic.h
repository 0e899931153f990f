#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DrawList2D.h"
#include "platform/ui/UiNode.h"

namespace platform {

// Something a canvas draws (Text, Image): a colour, and whether it catches touches.
class Graphic : public Component {
public:
    Color color{1.0f};
    bool raycastTarget = true;

    // Appends this graphic's quads (screen pixels, top-left origin) for its laid-out node:
    // an Outline on the object first, then the graphic, coloured by `tint` (button state) and
    // the node's group alpha.
    void Draw(const UiNode& node, const Color& tint, std::vector<Quad2D>& out);

protected:
    // The graphic's own quads in bottom-left-origin screen pixels, coloured by `color` alone.
    virtual void BuildQuads(const UiNode& node, std::vector<Quad2D>& out) = 0;
};

}  // namespace platform
