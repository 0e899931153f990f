/*
 * Turns the quads a graphic builds for itself into finished draw-list quads. Outline copies go in
 * first so that they lie behind, the tinted originals follow, and the whole batch is then flipped
 * to a top-left origin.
 */
#include "platform/ui/Graphic.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Outline.h"

namespace platform {
namespace {

// Bottom-left-origin pixels to the draw list's top-left origin.
void FlipToTopLeft(Quad2D& quad) {
    const float h = static_cast<float>(Screen::height());
    // The edges swap roles: on a screen 1000 high, y from 100 to 300 becomes 700 to 900.
    const float top = h - quad.max.y;
    const float bottom = h - quad.min.y;
    quad.min.y = top;
    quad.max.y = bottom;
}

void AppendOutline(const Outline& outline, const UiNode& node, const std::vector<Quad2D>& own,
                   float graphicAlpha, std::vector<Quad2D>& out) {
    const Vector2 d = outline.effectDistance * node.pixelScale;
    const Vector2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    Color c = outline.effectColor;
    // The group's alpha applies even when useGraphicAlpha is off.
    c.a *= (outline.useGraphicAlpha ? graphicAlpha : 1.0f) * node.alpha;
    for (const Vector2& offset : offsets) {
        for (Quad2D quad : own) {
            quad.min += offset;
            quad.max += offset;
            quad.color = c;
            out.push_back(std::move(quad));
        }
    }
}

}  // namespace

void Graphic::Draw(const UiNode& node, const Color& tint, std::vector<Quad2D>& out) {
    std::vector<Quad2D> own;
    BuildQuads(node, own);
    if (own.empty())
        return;
    // Marks where this graphic starts, so quads already in the list are not flipped a second time.
    const size_t first = out.size();
    const Outline* outline = gameObject().GetComponent<Outline>();
    // Must come before the loop below, which moves the quads out of `own`.
    if (outline && outline->enabled())
        AppendOutline(*outline, node, own, color.a * tint.a, out);
    for (Quad2D& quad : own) {
        quad.color *= tint;
        quad.color.a *= node.alpha;
        out.push_back(std::move(quad));
    }
    for (size_t i = first; i < out.size(); ++i)
        FlipToTopLeft(out[i]);
}

}  // namespace platform
