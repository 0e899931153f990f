/*
 * Walks the laid-out nodes of each root canvas and lets their enabled graphics append quads to one
 * shared list, so walking order becomes list order.
 */
#include "platform/ui/CanvasRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiLayout.h"

namespace platform {

void CanvasRenderer::Draw(std::vector<Quad2D>& out) {
    for (Canvas* canvas : UiLayout::RootCanvases()) {
        UiLayout::Walk(*canvas, [&out](const UiNode& node) {
            const Button* button = node.object->GetComponent<Button>();
            // White leaves colours unchanged on objects without a Button; all graphics of a node
            // share one tint.
            const Color tint = button ? button->Tint(node.interactable) : Color(1.0f);
            for (Graphic* graphic : node.object->GetComponents<Graphic>()) {
                if (graphic->enabled())
                    graphic->Draw(node, tint, out);
            }
        });
    }
}

}  // namespace platform
