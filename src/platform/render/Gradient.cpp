/*
 * Samples a list of colour keys and converts it to and from JSON. Read sorts the keys by time and
 * Evaluate relies on that order, so keys filled in by other code must already be sorted.
 */
#include "platform/render/Gradient.h"

#include <algorithm>

namespace platform {

Color Gradient::Evaluate(float t) const {
    if (keys.empty())
        return Color(1.0f);
    if (t <= keys.front().time)
        return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t <= b.time) {
            const float span = b.time - a.time;
            // The earlier comparisons failed, so t is past a.time here. Keys at 0.2 and 0.6 give t
            // = 0.3 a factor of 0.25.
            const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
            return glm::mix(a.color, b.color, f);
        }
    }
    return keys.back().color;
}

void FieldTraits<Gradient>::Read(const nlohmann::json& in, Gradient& field,
                                 FieldReadContext& context) {
    if (!in.is_array())
        throw FieldError("expected an array of colour keys, got " + JsonTypeName(in));
    // Old keys go first, so after a bad entry field holds only the entries read before it.
    field.keys.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        const nlohmann::json& entry = in[i];
        if (!entry.is_object() || !entry.contains("time") || !entry.contains("color")) {
            throw FieldError("key " + std::to_string(i) + ": expected {\"time\", \"color\"}");
        }
        Gradient::Key key;
        try {
            FieldTraits<float>::Read(entry["time"], key.time, context);
            FieldTraits<Color>::Read(entry["color"], key.color, context);
        } catch (const FieldError& e) {
            throw FieldError("key " + std::to_string(i) + ": " + e.what());
        }
        field.keys.push_back(key);
    }
    // Stable, so keys with equal times keep their file order and form a hard step: the first one's
    // colour up to that time, the last one's just after.
    std::stable_sort(
        field.keys.begin(), field.keys.end(),
        [](const Gradient::Key& a, const Gradient::Key& b) { return a.time < b.time; });
}

nlohmann::json FieldTraits<Gradient>::Write(const Gradient& field) {
    nlohmann::json out = nlohmann::json::array();
    for (const Gradient::Key& key : field.keys) {
        out.push_back({{"time", FieldTraits<float>::Write(key.time)},
                       {"color", FieldTraits<Color>::Write(key.color)}});
    }
    return out;
}

}  // namespace platform
