#pragma once

#include "platform/core/Component.h"

namespace platform {

// Draws the graphic (Text or Image) on the same object four more times behind itself, shifted
// by ±effectDistance (canvas units) and painted in effectColor.
class Outline : public Component {
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance{1.0f, -1.0f};
    bool useGraphicAlpha = true;  // the outline fades with the graphic

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace platform
