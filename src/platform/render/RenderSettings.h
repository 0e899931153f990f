#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// Scene-wide lighting: a soft two-colour ambient (sky from above, ground from below) and the
// strength of the glow around emissive surfaces and particles. Without one the defaults apply.
class RenderSettings : public Component {
public:
    Color ambientSkyColor{0.42f, 0.45f, 0.55f, 1.0f};
    Color ambientGroundColor{0.18f, 0.16f, 0.2f, 1.0f};
    float glowStrength = 1.2f;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~RenderSettings() override;

    // The first enabled settings, or null.
    static const RenderSettings* active();
};

}  // namespace platform
