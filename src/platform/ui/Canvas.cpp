/*
 * Keeps a canvas in CanvasRegistry while it is enabled, asks UiSystem to draw in LateUpdate, and
 * derives the scale from canvas units to screen pixels.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void Canvas::VisitFields(FieldVisitor& v) {
    v.Field("referenceResolution", referenceResolution);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("sortingOrder", sortingOrder);
}

Canvas::~Canvas() {
    // Covers a canvas destroyed while still registered; removing an absent one does nothing.
    CanvasRegistry::Remove(*this);
}

void Canvas::OnEnable() {
    CanvasRegistry::Add(*this);
}

void Canvas::OnDisable() {
    CanvasRegistry::Remove(*this);
}

void Canvas::LateUpdate() {
    if (auto* ui = Engine::Current().GetSystem<UiSystem>())
        ui->DrawCanvases();
}

float Canvas::scaleFactor() const {
    // The lower bounds of 1 here and below keep the ratios and their logarithms finite.
    const float w = static_cast<float>(std::max(1, Screen::width()));
    const float h = static_cast<float>(std::max(1, Screen::height()));
    const float refW = std::max(1.0f, referenceResolution.x);
    const float refH = std::max(1.0f, referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // At twice the reference width and half its height, a match of 0.5 gives 2^(0.5 - 0.5) = 1,
    // where a plain average would give 1.25.
    const float logScale = std::log2(w / refW) * (1.0f - match) + std::log2(h / refH) * match;
    return std::exp2(logScale);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>())
            return false;
    }
    return true;
}

}  // namespace platform
