#pragma once

#include <cstddef>
#include <string>

#include "platform/core/ImageData.h"
#include "platform/text/TextStyle.h"

namespace platform {

// Turns UTF-8 text into RGBA pixels (colour and outline baked in, transparent background).
// "\n" breaks lines; Latin and Japanese glyphs come from the registered fonts (see
// FontRegistry); a glyph a font lacks is drawn as that font's missing-glyph box. Results are
// cached by style and text, so asking again for the same pair returns the same image.
// Never returns null: an empty text or an unusable font gives a 1x1 transparent image.
class TextRasterizer {
public:
    static ImagePtr Render(const TextStyle& style, const std::string& utf8);

    // Size in pixels Render would produce, without keeping the pixels.
    static Vector2 Measure(const TextStyle& style, const std::string& utf8);

    // Line height in pixels of a style's font (before lineSpacing), 0 if the font is unusable.
    static int LineHeight(const TextStyle& style);

    // Drops cached images and open fonts (e.g. after fonts were re-registered).
    static void ClearCache();
    static std::size_t CacheSize();
    static void SetCacheCapacity(std::size_t entries);
};

}  // namespace platform
