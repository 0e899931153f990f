/*
 * Exposes the blur's settings to a field visitor under fixed names.
 */
#include "platform/render/BlurEffect.h"

namespace platform {

void BlurEffect::VisitFields(FieldVisitor& v) {
    v.Field("iterations", iterations);
    v.Field("spread", spread);
    v.Field("downsample", downsample);
    v.Field("dim", dim);
}

}  // namespace platform
