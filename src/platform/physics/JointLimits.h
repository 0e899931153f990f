#pragma once

#include "platform/core/Fields.h"

namespace platform {

// The angle range of a hinge in degrees, within [-180, 180].
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
};

// Scene files write {"min": -30, "max": 30}.
template <>
struct FieldTraits<JointLimits> {
    static void Read(const nlohmann::json& in, JointLimits& field, FieldReadContext& context);
    static nlohmann::json Write(const JointLimits& field);
    static void Remap(JointLimits&, const RemapTable&) {}
};

}  // namespace platform
