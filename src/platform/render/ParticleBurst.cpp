/*
 * Converts bursts between JSON and ParticleBurst. Reading resets the target, fills it key by key
 * through the FieldTraits of each value's type and range-checks the result last; a wrong shape, an
 * unknown key or a bad range ends in a FieldError.
 */
#include "platform/render/ParticleBurst.h"

namespace platform {

void FieldTraits<ParticleBurst>::Read(const nlohmann::json& in, ParticleBurst& field,
                                      FieldReadContext& context) {
    if (!in.is_object() || !in.contains("count")) {
        throw FieldError("expected a burst {\"time\", \"count\"}, got " + JsonTypeName(in));
    }
    // Starting from the defaults gives an omitted key its default, such as one cycle, instead of
    // whatever the field held before.
    field = ParticleBurst{};
    for (const auto& [name, value] : in.items()) {
        if (name == "time") {
            FieldTraits<float>::Read(value, field.time, context);
        } else if (name == "count") {
            FieldTraits<int>::Read(value, field.count, context);
        } else if (name == "cycles") {
            FieldTraits<int>::Read(value, field.cycles, context);
        } else if (name == "interval") {
            FieldTraits<float>::Read(value, field.interval, context);
        } else {
            throw FieldError("unknown burst field \"" + name + "\"");
        }
    }
    // An interval above 0 is required even for a single cycle, where it has no effect. A count of
    // 0 is valid and emits nothing.
    if (field.count < 0 || field.cycles < 1 || field.interval <= 0.0f || field.time < 0.0f) {
        throw FieldError("a burst needs count >= 0, cycles >= 1, interval > 0 and time >= 0");
    }
}

nlohmann::json FieldTraits<ParticleBurst>::Write(const ParticleBurst& field) {
    return {{"time", FieldTraits<float>::Write(field.time)},
            {"count", field.count},
            {"cycles", field.cycles},
            {"interval", FieldTraits<float>::Write(field.interval)}};
}

}  // namespace platform
