/*
 * Reads and writes a hinge's spring as a JSON object, rejecting negative strengths before the
 * field changes.
 */
#include "platform/physics/JointSpring.h"

#include "platform/physics/JsonRecordReader.h"

namespace platform {

void FieldTraits<JointSpring>::Read(const nlohmann::json& in, JointSpring& field,
                                    FieldReadContext& context) {
    const JsonRecordReader reader(in, "spring", {"spring", "damper", "targetPosition"});
    // Missing keys keep the values copied here, and a throw further down leaves field as it was.
    JointSpring read = field;
    reader.Float("spring", read.spring, context);
    reader.Float("damper", read.damper, context);
    reader.Float("targetPosition", read.targetPosition, context);
    // Only the two factors are restricted; targetPosition may be negative, as an angle can lie on
    // either side of 0.
    if (read.spring < 0.0f || read.damper < 0.0f) {
        throw FieldError("spring and damper must not be negative");
    }
    field = read;
}

nlohmann::json FieldTraits<JointSpring>::Write(const JointSpring& field) {
    return {{"spring", FieldTraits<float>::Write(field.spring)},
            {"damper", FieldTraits<float>::Write(field.damper)},
            {"targetPosition", FieldTraits<float>::Write(field.targetPosition)}};
}

}  // namespace platform
