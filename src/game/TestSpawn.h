#pragma once

#include "platform/core/Component.h"

// Debugging aid: the Space key fires a test ball from this object's position, `Angle` degrees
// from +z towards +x, at `Force` units per second.
class TestSpawn : public platform::Component {
public:
    float Angle = 0.0f;
    float Force = 10.0f;

    void VisitFields(platform::FieldVisitor& v) override;
    void Update() override;
};
