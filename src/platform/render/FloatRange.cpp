/*
 * Reads a range from a JSON number or a two-element array, and writes the single number again when
 * both bounds are equal.
 */
#include "platform/render/FloatRange.h"

namespace platform {

void FieldTraits<FloatRange>::Read(const nlohmann::json& in, FloatRange& field,
                                   FieldReadContext& context) {
    if (in.is_number()) {
        float value = 0.0f;
        FieldTraits<float>::Read(in, value, context);
        field = FloatRange(value);
        return;
    }
    if (!in.is_array() || in.size() != 2 || !in[0].is_number() || !in[1].is_number()) {
        throw FieldError("expected a number or [min, max], got " + JsonTypeName(in));
    }
    field = FloatRange(in[0].get<float>(), in[1].get<float>());
    // Equal bounds pass, while [3, 1] throws; field has already been overwritten by then.
    if (field.max < field.min)
        throw FieldError("[min, max] with max below min");
}

nlohmann::json FieldTraits<FloatRange>::Write(const FloatRange& field) {
    if (field.min == field.max)
        return FieldTraits<float>::Write(field.min);
    return nlohmann::json::array(
        {FieldTraits<float>::Write(field.min), FieldTraits<float>::Write(field.max)});
}

}  // namespace platform
