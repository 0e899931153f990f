#pragma once

#include "platform/core/Fields.h"

namespace platform {

// Surface response of a collider. When two colliders touch, each value is the average of the
// two colliders' values.
struct PhysicMaterial {
    // 0 = no bounce, 1 = the ball leaves as fast as it arrived.
    float bounciness = 0.0f;
    float friction = 0.6f;
};

// Scene files write a material as {"bounciness": 0.5, "friction": 0.2}; missing keys keep
// their defaults.
template <>
struct FieldTraits<PhysicMaterial> {
    static void Read(const nlohmann::json& in, PhysicMaterial& field, FieldReadContext& context);
    static nlohmann::json Write(const PhysicMaterial& field);
    static void Remap(PhysicMaterial&, const RemapTable&) {}
};

}  // namespace platform
