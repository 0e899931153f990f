/*
 * Builds the single quad of a UI picture from its node's rect, colour and sprite, trimmed when the
 * type is Filled. Rect and texture coordinates are cut by the same share, so a partly filled
 * picture is cropped and not squeezed.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ui/SpriteCache.h"

namespace platform {
namespace {

// Cuts a bottom-left-origin quad down to the filled part; uv rows run top to bottom.
void ApplyFill(FillMethod method, bool fromEnd, float amount, Quad2D& quad) {
    if (method == FillMethod::Horizontal) {
        const float w = (quad.max.x - quad.min.x) * amount;
        if (fromEnd) {
            quad.min.x = quad.max.x - w;
            quad.uvMin.x = 1.0f - amount;
        } else {
            quad.max.x = quad.min.x + w;
            quad.uvMax.x = amount;
        }
        return;
    }
    // With an amount of 0.25, filling from the bottom keeps v from 0.75 to 1, and filling from the
    // top keeps 0 to 0.25.
    const float h = (quad.max.y - quad.min.y) * amount;
    if (fromEnd) {
        quad.min.y = quad.max.y - h;
        quad.uvMax.y = amount;
    } else {
        quad.max.y = quad.min.y + h;
        quad.uvMin.y = 1.0f - amount;
    }
}

}  // namespace

void Image::VisitFields(FieldVisitor& v) {
    v.Field("sprite", sprite);
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
    v.Field("imageType", type);
    v.Field("fillMethod", fillMethod);
    v.Field("fillOrigin", fillOrigin);
    v.Field("fillAmount", fillAmount);
}

void Image::BuildQuads(const UiNode& node, std::vector<Quad2D>& out) {
    Quad2D quad;
    quad.min = node.rect.min;
    quad.max = node.rect.max;
    quad.color = color;
    // If the picture cannot be read the image is null, and the quad is still added as a flat
    // colour.
    if (!sprite.empty())
        quad.image = SpriteCache::Load(sprite);
    if (type == ImageType::Filled) {
        const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
        if (amount <= 0.0f)
            return;
        // Any fillOrigin other than 0 counts as the right or top end.
        ApplyFill(fillMethod, fillOrigin != 0, amount, quad);
    }
    out.push_back(std::move(quad));
}

}  // namespace platform
