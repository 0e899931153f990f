#pragma once

#include "platform/core/Component.h"

namespace platform {

// Fades and locks a UI subtree: its alpha multiplies every graphic below it (nested groups
// multiply), interactable = false makes the buttons below ignore presses, and blocksRaycasts =
// false lets touches pass through the subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace platform
