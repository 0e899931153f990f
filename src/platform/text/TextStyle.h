#pragma once

#include <cstddef>
#include <string>

#include "platform/core/EnumName.h"
#include "platform/core/Math.h"

namespace platform {

enum class TextAlignH { Left = 0, Center = 1, Right = 2 };
enum class TextAlignV { Upper = 0, Middle = 1, Lower = 2 };
constexpr auto EnumNames(TextAlignH) {
    using enum TextAlignH;
    return std::to_array<EnumName<TextAlignH>>(
        {{Left, "Left"}, {Center, "Center"}, {Right, "Right"}});
}
constexpr auto EnumNames(TextAlignV) {
    using enum TextAlignV;
    return std::to_array<EnumName<TextAlignV>>(
        {{Upper, "Upper"}, {Middle, "Middle"}, {Lower, "Lower"}});
}

// How a text is drawn. `font` is a registered font name ("EngFont", "JpFont") or a file path.
// The rasterised image is tight around the text: `alignH` places each line inside the image,
// `alignV` is for whoever places the image inside a box (the UI Text, the renderer's pop-ups).
struct TextStyle {
    std::string font = "EngFont";
    int pixelSize = 32;
    Color color{1.0f};
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    int outlineWidth = 0;  // pixels; 0 = no outline
    TextAlignH alignH = TextAlignH::Center;
    TextAlignV alignV = TextAlignV::Middle;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    int boxWidth = 0;          // pixels: lines longer than this wrap at spaces; 0 = no wrapping

    bool operator==(const TextStyle&) const = default;
};

std::size_t HashTextStyle(const TextStyle& style);

}  // namespace platform
