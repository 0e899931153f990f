#pragma once

#include <string>

#include "platform/core/EnumName.h"
#include "platform/text/TextStyle.h"
#include "platform/ui/Graphic.h"

namespace platform {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
constexpr auto EnumNames(TextAnchor) {
    using enum TextAnchor;
    return std::to_array<EnumName<TextAnchor>>({{UpperLeft, "UpperLeft"},
                                                {UpperCenter, "UpperCenter"},
                                                {UpperRight, "UpperRight"},
                                                {MiddleLeft, "MiddleLeft"},
                                                {MiddleCenter, "MiddleCenter"},
                                                {MiddleRight, "MiddleRight"},
                                                {LowerLeft, "LowerLeft"},
                                                {LowerCenter, "LowerCenter"},
                                                {LowerRight, "LowerRight"}});
}
constexpr auto EnumNames(HorizontalWrapMode) {
    using enum HorizontalWrapMode;
    return std::to_array<EnumName<HorizontalWrapMode>>({{Wrap, "Wrap"}, {Overflow, "Overflow"}});
}

// A UI label: UTF-8 text ("\n" breaks lines) in a registered font ("EngFont", "JpFont") or a
// font file, sized in canvas units, placed in its rect by `alignment`. With Wrap, lines longer
// than the rect's width wrap; text taller than the rect overflows it. Labels catch no touches
// unless raycastTarget is set, so they never block a flipper press.
class Text : public Graphic {
public:
    std::string text;
    std::string font = "EngFont";
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;

    Text() { raycastTarget = false; }
    void VisitFields(FieldVisitor& v) override;

    // The rasteriser style for this label at a canvas scale (pixels per canvas unit), wrapping
    // at `boxWidthPixels` when wrapping is on.
    TextStyle StyleAt(float canvasScale, float boxWidthPixels) const;

protected:
    void BuildQuads(const UiNode& node, std::vector<Quad2D>& out) override;
};

}  // namespace platform
