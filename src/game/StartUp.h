#pragma once

#include "platform/core/Component.h"

namespace platform {
class Image;
}

// The logo scene: sets the frame rate, installs the tamper-check key set, fades the logo from
// white to black and loads the main game scene.
class StartUp : public platform::Component {
public:
    platform::Ref<platform::Image> Logo;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

private:
    platform::Sequence Fade();
};
