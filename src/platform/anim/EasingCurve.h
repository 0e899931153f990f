#pragma once

#include <vector>

#include "platform/core/Fields.h"

namespace platform {

// A smooth curve over 0..1 made of keys with tangents (cubic Hermite between neighbouring keys),
// used to shape glides and fades. Before the first and after the last key it holds that key's
// value. Scene files write
// [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, ...]; tangents default to 0.
class EasingCurve {
public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        // Slopes (value per unit of time) arriving at and leaving the key.
        float inTangent = 0.0f;
        float outTangent = 0.0f;
        bool operator==(const Key&) const = default;
    };

    // The straight line from (0, 0) to (1, 1).
    EasingCurve();
    // Keys are sorted by time; at least one is needed.
    explicit EasingCurve(std::vector<Key> keys);

    // Flat at both ends: starts and ends gently.
    static EasingCurve EaseInOut();

    float Evaluate(float time) const;
    const std::vector<Key>& keys() const { return keys_; }
    bool operator==(const EasingCurve&) const = default;

private:
    std::vector<Key> keys_;
};

template <>
struct FieldTraits<EasingCurve> {
    static void Read(const nlohmann::json& in, EasingCurve& field, FieldReadContext& context);
    static nlohmann::json Write(const EasingCurve& field);
    static void Remap(EasingCurve&, const RemapTable&) {}
};

}  // namespace platform
