/*
 * Exposes the outline's colour, offset and fade choice to field visitors.
 */
#include "platform/ui/Outline.h"

namespace platform {

void Outline::VisitFields(FieldVisitor& v) {
    v.Field("effectColor", effectColor);
    v.Field("effectDistance", effectDistance);
    v.Field("useGraphicAlpha", useGraphicAlpha);
}

}  // namespace platform
