#pragma once

#include "platform/core/Fields.h"

namespace platform {

// A value drawn uniformly between two bounds for every particle. Scene files give a number
// (a constant) or [min, max].
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;

    FloatRange() = default;
    FloatRange(float value) : min(value), max(value) {}
    FloatRange(float low, float high) : min(low), max(high) {}

    // The value at `t` in [0, 1] between the bounds (t drawn at random per particle).
    float At(float t) const { return min + (max - min) * t; }
    bool operator==(const FloatRange&) const = default;
};

template <>
struct FieldTraits<FloatRange> {
    static void Read(const nlohmann::json& in, FloatRange& field, FieldReadContext& context);
    static nlohmann::json Write(const FloatRange& field);
    static void Remap(FloatRange&, const RemapTable&) {}
};

}  // namespace platform
