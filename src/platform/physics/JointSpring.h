#pragma once

#include "platform/core/Fields.h"

namespace platform {

// The spring of a hinge: torque = spring * (targetPosition - angle) - damper * angular speed,
// with angles in radians internally (targetPosition is given in degrees). The world integrates
// it implicitly, so very stiff springs stay stable.
struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;  // degrees
};

// Scene files write {"spring": 100000, "damper": 10, "targetPosition": 45}.
template <>
struct FieldTraits<JointSpring> {
    static void Read(const nlohmann::json& in, JointSpring& field, FieldReadContext& context);
    static nlohmann::json Write(const JointSpring& field);
    static void Remap(JointSpring&, const RemapTable&) {}
};

}  // namespace platform
