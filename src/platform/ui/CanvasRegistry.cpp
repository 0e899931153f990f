/*
 * Keeps one static list of canvases, shared by all engines and sorted by creation serial. It holds
 * plain pointers and owns nothing, so a canvas must be removed before it is freed.
 */
#include "platform/ui/CanvasRegistry.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"

namespace platform {
namespace {

std::vector<Canvas*>& Registered() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

void CanvasRegistry::Add(Canvas& canvas) {
    std::vector<Canvas*>& all = Registered();
    if (std::find(all.begin(), all.end(), &canvas) != all.end())
        return;
    // A canvas that is enabled again returns to its old place instead of moving to the end.
    const auto at = std::upper_bound(
        all.begin(), all.end(), &canvas,
        [](const Canvas* a, const Canvas* b) { return a->creationSerial() < b->creationSerial(); });
    all.insert(at, &canvas);
}

void CanvasRegistry::Remove(Canvas& canvas) {
    std::erase(Registered(), &canvas);
}

// Returns a copy, so registering or removing canvases does not disturb a caller's loop.
std::vector<Canvas*> CanvasRegistry::Current() {
    std::vector<Canvas*> found;
    if (!Engine::HasCurrent())
        return found;
    const Engine& engine = Engine::Current();
    for (Canvas* canvas : Registered()) {
        if (&canvas->gameObject().engine() == &engine && canvas->IsAlive() &&
            canvas->isActiveAndEnabled()) {
            found.push_back(canvas);
        }
    }
    return found;
}

}  // namespace platform
