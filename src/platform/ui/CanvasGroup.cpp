/*
 * Exposes the fade and lock settings of a UI group to field visitors.
 */
#include "platform/ui/CanvasGroup.h"

namespace platform {

void CanvasGroup::VisitFields(FieldVisitor& v) {
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
}

}  // namespace platform
