#pragma once

#include <vector>

namespace platform {

class Canvas;

// The enabled canvases on active objects, in creation order: canvases add themselves when they
// are enabled and leave when disabled or destroyed, so laying out the interface never searches
// every component.
class CanvasRegistry {
public:
    static void Add(Canvas& canvas);
    static void Remove(Canvas& canvas);
    // The registered canvases of the current engine.
    static std::vector<Canvas*> Current();
};

}  // namespace platform
