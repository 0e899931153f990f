/*
 * Reads and writes a hinge's limits as a JSON object, checking them before the field changes.
 */
#include "platform/physics/JointLimits.h"

#include "platform/physics/JsonRecordReader.h"

namespace platform {

void FieldTraits<JointLimits>::Read(const nlohmann::json& in, JointLimits& field,
                                    FieldReadContext& context) {
    const JsonRecordReader reader(in, "limits", {"min", "max"});
    // The copy supplies missing values and protects field from a throw: {"max": 30} read over
    // -10..10 gives -10..30.
    JointLimits read = field;
    reader.Float("min", read.min, context);
    reader.Float("max", read.max, context);
    if (read.min > read.max)
        throw FieldError("limits min is above max");
    // As min is not above max here, these two tests bound both values.
    if (read.min < -180.0f || read.max > 180.0f) {
        throw FieldError("limits must lie within [-180, 180] degrees");
    }
    field = read;
}

nlohmann::json FieldTraits<JointLimits>::Write(const JointLimits& field) {
    return {{"min", FieldTraits<float>::Write(field.min)},
            {"max", FieldTraits<float>::Write(field.max)}};
}

}  // namespace platform
