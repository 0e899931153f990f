/*
 * Evaluates a curve through timed keys and converts it to and from JSON. The constructors keep the
 * keys sorted and non-empty, and Evaluate relies on both for its end checks and its binary search.
 * Read builds its result through the same constructor, so loaded curves follow the same rules.
 */
#include "platform/anim/EasingCurve.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Cubic Hermite blend between two keys at the fraction `s` of the span `span`.
float Hermite(const EasingCurve::Key& a, const EasingCurve::Key& b, float s, float span) {
    // The weights give a.value at s = 0 and b.value at s = 1. Tangents are slopes per unit of
    // time, so span scales them to the fraction. From 0 to 1 with flat tangents, s = 0.25 gives
    // 0.15625.
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * span * a.outTangent +
           (-2.0f * s3 + 3.0f * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

}  // namespace

EasingCurve::EasingCurve() : keys_{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}} {}

EasingCurve::EasingCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
    if (keys_.empty())
        throw std::invalid_argument("an easing curve needs at least one key");
    // A stable sort keeps keys of equal time in the given order, so such a pair makes a jump from
    // the first value to the second.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
}

EasingCurve EasingCurve::EaseInOut() {
    return EasingCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

float EasingCurve::Evaluate(float time) const {
    if (time <= keys_.front().time)
        return keys_.front().value;
    if (time >= keys_.back().time)
        return keys_.back().value;
    // The end checks above leave a key on each side. Since a.time <= time < b.time, span is never
    // zero, even beside keys of equal time.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Key& key) { return t < key.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    return Hermite(a, b, (time - a.time) / span, span);
}

void FieldTraits<EasingCurve>::Read(const nlohmann::json& in, EasingCurve& field,
                                    FieldReadContext& context) {
    // Rejecting an empty array here reports it as a FieldError before the constructor could throw
    // invalid_argument.
    if (!in.is_array() || in.empty()) {
        throw FieldError("expected a non-empty array of curve keys, got " + JsonTypeName(in));
    }
    std::vector<EasingCurve::Key> keys;
    for (size_t i = 0; i < in.size(); ++i) {
        const nlohmann::json& entry = in[i];
        if (!entry.is_object() || !entry.contains("time") || !entry.contains("value")) {
            throw FieldError("key " + std::to_string(i) + ": expected {\"time\", \"value\"}");
        }
        EasingCurve::Key key;
        try {
            FieldTraits<float>::Read(entry["time"], key.time, context);
            FieldTraits<float>::Read(entry["value"], key.value, context);
            if (entry.contains("inTangent")) {
                FieldTraits<float>::Read(entry["inTangent"], key.inTangent, context);
            }
            if (entry.contains("outTangent")) {
                FieldTraits<float>::Read(entry["outTangent"], key.outTangent, context);
            }
        } catch (const FieldError& e) {
            // Adds the key's position, which the float reader does not know.
            throw FieldError("key " + std::to_string(i) + ": " + e.what());
        }
        keys.push_back(key);
    }
    // Assigned last, so a failed read leaves the field unchanged.
    field = EasingCurve(std::move(keys));
}

nlohmann::json FieldTraits<EasingCurve>::Write(const EasingCurve& field) {
    nlohmann::json out = nlohmann::json::array();
    for (const EasingCurve::Key& key : field.keys()) {
        // Tangents are written even when they are 0.
        out.push_back({{"time", FieldTraits<float>::Write(key.time)},
                       {"value", FieldTraits<float>::Write(key.value)},
                       {"inTangent", FieldTraits<float>::Write(key.inTangent)},
                       {"outTangent", FieldTraits<float>::Write(key.outTangent)}});
    }
    return out;
}

}  // namespace platform
