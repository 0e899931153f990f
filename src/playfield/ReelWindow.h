#pragma once

#include "platform/core/Component.h"

// The window the slot's reel is seen through: of the strip's pictures only the one nearest the
// window's centre is shown, so the strip reads as a reel turning behind a slot.
class ReelWindow : public platform::Component {
public:
    platform::Ref<platform::GameObject> Strip;
    // Pictures whose centre lies within half this distance of the window's centre, along the
    // strip's local y, are shown.
    float ViewHeight = 4.0f;

    void VisitFields(platform::FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;
};
