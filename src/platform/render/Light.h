#pragma once

#include "platform/core/Component.h"
#include "platform/core/EnumName.h"
#include "platform/core/Math.h"

namespace platform {

enum class LightType { Directional = 0, Point = 1 };
constexpr auto EnumNames(LightType) {
    using enum LightType;
    return std::to_array<EnumName<LightType>>({{Directional, "Directional"}, {Point, "Point"}});
}

// A directional light shining along its object's forward, or a point light fading to nothing
// at `range`.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    // The directional light casts soft shadows (the first one that asks does).
    bool shadows = true;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;
};

}  // namespace platform
