#pragma once

#include "platform/ui/UiRect.h"

namespace platform {

class GameObject;

// One active object of a canvas as laid out this frame.
struct UiNode {
    GameObject* object = nullptr;
    UiRect rect;                 // screen pixels, bottom-left origin
    Vector2 pixelScale{1.0f};    // screen pixels per local unit (canvas and Transform scales)
    float canvasScale = 1.0f;    // screen pixels per canvas unit (the canvas alone)
    float alpha = 1.0f;          // product of the CanvasGroup alphas on and above it
    bool interactable = true;    // no CanvasGroup on or above it forbids interaction
    bool blocksRaycasts = true;  // no CanvasGroup on or above it lets touches through
};

}  // namespace platform
