/*
 * Collects the touchable graphics of the root canvases and finds the topmost one under a point.
 * Rebuild fills the list in drawing order and pairs each graphic with the button it would press.
 * HitAt only reads that list, so its rects are as old as the last Rebuild.
 */
#include "platform/ui/UiRaycaster.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiLayout.h"

namespace platform {
namespace {

// A disabled button does not end the search. The climb passes through nested canvases and stops
// after the root canvas's object.
Button* ButtonFor(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        for (Button* b : o.GetComponents<Button>()) {
            if (b->isActiveAndEnabled())
                return b;
        }
        if (o.GetComponent<Canvas>() && o.GetComponent<Canvas>()->isRootCanvas())
            break;
    }
    return nullptr;
}

}  // namespace

void UiRaycaster::Rebuild() {
    targets_.clear();
    for (Canvas* canvas : UiLayout::RootCanvases()) {
        UiLayout::Walk(*canvas, [this](const UiNode& node) {
            if (!node.blocksRaycasts)
                return;
            for (Graphic* graphic : node.object->GetComponents<Graphic>()) {
                if (!graphic->enabled() || !graphic->raycastTarget)
                    continue;
                targets_.push_back(UiHit{Ref<Graphic>(graphic),
                                         Ref<Button>(ButtonFor(*node.object)), node.rect,
                                         node.interactable});
            }
        });
    }
}

// Searches backwards because later targets are drawn on top. The result points into targets_, so
// it must not be kept past the next Rebuild.
const UiHit* UiRaycaster::HitAt(Vector2 screenPosition) const {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        if (it->graphic && it->rect.Contains(screenPosition))
            return &*it;
    }
    return nullptr;
}

}  // namespace platform
