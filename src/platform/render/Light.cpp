/*
 * Exposes a light's settings to a field visitor and keeps the light in a shared render list while
 * it is enabled.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderList.h"

namespace platform {

void Light::VisitFields(FieldVisitor& v) {
    v.Field("lightType", type);
    v.Field("color", color);
    v.Field("intensity", intensity);
    v.Field("range", range);
    v.Field("shadows", shadows);
}

void Light::OnEnable() {
    RenderList<Light>::Add(this);
}
void Light::OnDisable() {
    RenderList<Light>::Remove(this);
}
// Leaves no dangling pointer if OnDisable was not called.
Light::~Light() {
    RenderList<Light>::Remove(this);
}

}  // namespace platform
