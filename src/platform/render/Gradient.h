#pragma once

#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace platform {

// Colour over a particle's life: keys at times 0..1, blended linearly between them and held
// beyond the first and last. No keys means white. Scene files write
// [{"time": 0, "color": [1, 1, 1, 1]}, ...].
struct Gradient {
    struct Key {
        float time = 0.0f;
        Color color{1.0f};
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> keys;

    Color Evaluate(float t) const;
    bool operator==(const Gradient&) const = default;
};

template <>
struct FieldTraits<Gradient> {
    static void Read(const nlohmann::json& in, Gradient& field, FieldReadContext& context);
    static nlohmann::json Write(const Gradient& field);
    static void Remap(Gradient&, const RemapTable&) {}
};

}  // namespace platform
