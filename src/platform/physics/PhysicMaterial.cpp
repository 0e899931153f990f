/*
 * Reads and writes a collider's surface values as a JSON object, rejecting negative ones before
 * the field changes.
 */
#include "platform/physics/PhysicMaterial.h"

#include "platform/physics/JsonRecordReader.h"

namespace platform {

void FieldTraits<PhysicMaterial>::Read(const nlohmann::json& in, PhysicMaterial& field,
                                       FieldReadContext& context) {
    const JsonRecordReader reader(in, "material", {"bounciness", "friction"});
    // Reading into a copy means that a bad friction does not leave a new bounciness behind in
    // field.
    PhysicMaterial read = field;
    reader.Float("bounciness", read.bounciness, context);
    reader.Float("friction", read.friction, context);
    // There is no upper bound, so a bounciness of 1.5 is accepted.
    if (read.bounciness < 0.0f || read.friction < 0.0f) {
        throw FieldError("bounciness and friction must not be negative");
    }
    field = read;
}

nlohmann::json FieldTraits<PhysicMaterial>::Write(const PhysicMaterial& field) {
    return {{"bounciness", FieldTraits<float>::Write(field.bounciness)},
            {"friction", FieldTraits<float>::Write(field.friction)}};
}

}  // namespace platform
