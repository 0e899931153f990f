/*
 * Turns a label into one textured quad. StyleAt translates the label's settings into a rasteriser
 * style, TextRasterizer supplies a white image for it, and BuildQuads stretches that image, aligns
 * it in the rect and colours it.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/text/TextRasterizer.h"

namespace platform {

void Text::VisitFields(FieldVisitor& v) {
    v.Field("text", text);
    v.Field("font", font);
    v.Field("fontSize", fontSize);
    v.Field("color", color);
    v.Field("alignment", alignment);
    v.Field("lineSpacing", lineSpacing);
    v.Field("horizontalOverflow", horizontalOverflow);
    v.Field("raycastTarget", raycastTarget);
}

TextStyle Text::StyleAt(float canvasScale, float boxWidthPixels) const {
    TextStyle style;
    style.font = font;
    style.pixelSize = static_cast<int>(std::lround(static_cast<float>(fontSize) * canvasScale));
    style.color = Color(1.0f);  // tinted per quad, so colour fades reuse the cached pixels
    const int anchor = static_cast<int>(alignment);
    // Anchors count along rows of three: MiddleRight is 5, so 5 % 3 = 2 is Right and 5 / 3 = 1 is
    // Middle. The added 3 and the clamp keep out-of-range values inside the enums.
    style.alignH = static_cast<TextAlignH>(((anchor % 3) + 3) % 3);
    style.alignV = static_cast<TextAlignV>(std::clamp(anchor / 3, 0, 2));
    style.lineSpacing = lineSpacing;
    if (horizontalOverflow == HorizontalWrapMode::Wrap) {
        // At least 1, because a boxWidth of 0 would turn wrapping off for a collapsed rect.
        style.boxWidth = std::max(1, static_cast<int>(std::lround(boxWidthPixels)));
    }
    return style;
}

void Text::BuildQuads(const UiNode& node, std::vector<Quad2D>& out) {
    if (text.empty())
        return;
    // The Transform's own scales stretch the pixels drawn at canvas scale, so a scale
    // animation does not rasterise the text again every frame.
    const Vector2 stretch = glm::abs(node.pixelScale / node.canvasScale);
    // A label scaled to nothing is skipped, which also keeps the division below away from zero.
    if (stretch.x <= 0.0f || stretch.y <= 0.0f)
        return;
    // The rect's width includes the stretch, so it is divided out to keep line breaks steady
    // during a scale animation: 600 pixels at a stretch of 1.5 wrap at 400.
    const TextStyle style = StyleAt(node.canvasScale, node.rect.size().x / stretch.x);
    const ImagePtr image = TextRasterizer::Render(style, text);
    const Vector2 size = Vector2(image->width, image->height) * stretch;

    Quad2D quad;
    switch (style.alignH) {
        case TextAlignH::Left:
            quad.min.x = node.rect.min.x;
            break;
        case TextAlignH::Center:
            quad.min.x = node.rect.center().x - size.x * 0.5f;
            break;
        case TextAlignH::Right:
            quad.min.x = node.rect.max.x - size.x;
            break;
    }
    // Here y still points up, so Upper hangs the image from the rect's max.y.
    switch (style.alignV) {
        case TextAlignV::Upper:
            quad.min.y = node.rect.max.y - size.y;
            break;
        case TextAlignV::Middle:
            quad.min.y = node.rect.center().y - size.y * 0.5f;
            break;
        case TextAlignV::Lower:
            quad.min.y = node.rect.min.y;
            break;
    }
    // Starts the image on a whole pixel; max is derived afterwards so that rounding does not
    // change the size.
    quad.min = glm::round(quad.min);
    quad.max = quad.min + size;
    quad.color = color;
    quad.image = image;
    out.push_back(std::move(quad));
}

}  // namespace platform
