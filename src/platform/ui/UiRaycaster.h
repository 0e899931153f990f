#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/UiRect.h"

namespace platform {

class Button;
class Graphic;

// A graphic that catches touches, where it is, and the button (if any) it presses.
struct UiHit {
    Ref<Graphic> graphic;
    Ref<Button> button;       // the nearest active, enabled Button on it or above it in its canvas
    UiRect rect;              // screen pixels, bottom-left origin
    bool groupAllows = true;  // no CanvasGroup above forbids interaction
};

// The frame's touch targets in drawing order; the last one under a point is the one touched.
class UiRaycaster {
public:
    void Rebuild();
    const UiHit* HitAt(Vector2 screenPosition) const;
    const std::vector<UiHit>& targets() const { return targets_; }

private:
    std::vector<UiHit> targets_;
};

}  // namespace platform
