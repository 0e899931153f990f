#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/ImageData.h"
#include "platform/core/Math.h"

namespace platform {

// A textured quad lying on the table (the object's local x-z plane, facing +y), unlit and
// alpha-blended. The picture is a PNG under the assets folder or an image set by code.
class SpriteRenderer : public Component {
public:
    std::string sprite;    // PNG path under the assets folder
    Color color{1.0f};     // tint, alpha included
    Vector2 size{1.0f};    // world units along local x and z
    int sortingOrder = 0;  // higher draws later (on top)
    ImagePtr image;        // when set, drawn instead of `sprite`

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~SpriteRenderer() override;
};

}  // namespace platform
