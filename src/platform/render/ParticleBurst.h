#pragma once

#include <vector>

#include "platform/core/Fields.h"

namespace platform {

// `count` particles at `time` seconds into each loop, repeated `cycles` times `interval`
// seconds apart. Scene files write {"time": 0, "count": 20} (cycles and interval optional).
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    int cycles = 1;
    float interval = 0.01f;
    bool operator==(const ParticleBurst&) const = default;
};

template <>
struct FieldTraits<ParticleBurst> {
    static void Read(const nlohmann::json& in, ParticleBurst& field, FieldReadContext& context);
    static nlohmann::json Write(const ParticleBurst& field);
    static void Remap(ParticleBurst&, const RemapTable&) {}
};

}  // namespace platform
