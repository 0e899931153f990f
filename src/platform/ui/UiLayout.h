#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/UiNode.h"

namespace platform {

class Canvas;
class GameObject;

// Lays out canvases: each object's screen rect from its RectTransform inside its parent's rect,
// the Transform scales around the pivots, and the CanvasGroup alpha and locks on the way down.
class UiLayout {
public:
    using Visitor = std::function<void(const UiNode&)>;

    // Active, enabled canvases that are not inside another canvas, in drawing order
    // (ascending sortingOrder, then creation order).
    static std::vector<Canvas*> RootCanvases();
    // Visits the canvas's object and its active descendants, parents before children, in
    // hierarchy order (which is the drawing order).
    static void Walk(const Canvas& canvas, const Visitor& visit);
    // Where an active object under a canvas is on the screen this frame; nullopt otherwise.
    static std::optional<UiRect> ScreenRectOf(const GameObject& object);
};

}  // namespace platform
