/*
 * Puts the settings component in its RenderList while it is enabled; the earliest one enabled
 * wins, and when it leaves the next takes over.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/RenderList.h"

namespace platform {

void RenderSettings::VisitFields(FieldVisitor& v) {
    v.Field("ambientSkyColor", ambientSkyColor);
    v.Field("ambientGroundColor", ambientGroundColor);
    v.Field("glowStrength", glowStrength);
}

void RenderSettings::OnEnable() {
    RenderList<RenderSettings>::Add(this);
}
void RenderSettings::OnDisable() {
    RenderList<RenderSettings>::Remove(this);
}
// Removing an absent item does nothing, so this is harmless after OnDisable.
RenderSettings::~RenderSettings() {
    RenderList<RenderSettings>::Remove(this);
}

const RenderSettings* RenderSettings::active() {
    const auto& items = RenderList<RenderSettings>::Items();
    return items.empty() ? nullptr : items.front();
}

}  // namespace platform
