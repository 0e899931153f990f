/*
 * Turns styled text into RGBA images and answers size questions. Render looks in the image cache
 * first; on a miss Rasterize has Layout choose the fonts, break the lines and work out the size,
 * then draws each line, outline before fill. Measure runs the same Layout without drawing, so its
 * size is that of the rendered image whenever both sides are positive. Fonts and images sit in one
 * process-wide state, which ClearCache empties.
 */
#include "platform/text/TextRasterizer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/text/FontCache.h"
#include "platform/text/TextImageCache.h"
#include "platform/text/TextLayout.h"

namespace platform {
namespace {

constexpr int kMaxPixelSize = 1024;
constexpr int kMaxOutline = 64;

struct RasterizerState {
    FontCache fonts;
    TextImageCache images;
};

RasterizerState& State() {
    static RasterizerState state;
    return state;
}

// Where every line of a text goes, in pixels of the finished image.
struct LaidOutText {
    TTF_Font* font = nullptr;
    TTF_Font* outlineFont = nullptr;
    int outline = 0;
    std::vector<std::string> lines;
    std::vector<int> lineWidths;
    int lineStep = 0;
    int width = 0;
    int height = 0;
};

int LineWidth(TTF_Font* font, const std::string& line) {
    int w = 0;
    int h = 0;
    if (line.empty() || TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

// A null font in the result tells callers that there is nothing to draw: the size is zero or less,
// the text is empty or no font could be opened.
LaidOutText Layout(const TextStyle& style, const std::string& text) {
    LaidOutText out;
    const int size = std::clamp(style.pixelSize, 0, kMaxPixelSize);
    if (size == 0 || text.empty())
        return out;
    out.font = State().fonts.Get(style.font, size);
    if (!out.font)
        return out;
    out.outline = std::clamp(style.outlineWidth, 0, kMaxOutline);
    // SDL_ttf keeps the outline width in the font itself, so the outline needs a second one. The
    // cache keys on the outline, so this Get does not resize out.font.
    if (out.outline > 0)
        out.outlineFont = State().fonts.Get(style.font, size, out.outline);
    // Without an outline font the text is drawn plain, and no margin is reserved for an outline.
    if (!out.outlineFont)
        out.outline = 0;

    TTF_Font* font = out.font;
    out.lines = TextLayout::BreakLines(text, std::max(0, style.boxWidth),
                                       [font](const std::string& s) { return LineWidth(font, s); });
    int widest = 0;
    for (const std::string& line : out.lines) {
        out.lineWidths.push_back(LineWidth(font, line));
        widest = std::max(widest, out.lineWidths.back());
    }
    const float spacing = std::clamp(style.lineSpacing, 0.0f, 10.0f);
    out.lineStep = static_cast<int>(std::lround(TTF_FontLineSkip(font) * spacing));
    const int lineCount = static_cast<int>(out.lines.size());
    out.width = widest + 2 * out.outline;
    // The last line takes the font's full height instead of a line step: with height 30, step 36,
    // three lines and outline 2, the image is 30 + 2 * 36 + 4 = 106 high.
    out.height = TTF_FontHeight(font) + (lineCount - 1) * out.lineStep + 2 * out.outline;
    return out;
}

int LineX(const TextStyle& style, const LaidOutText& text, int lineWidth) {
    const int room = text.width - 2 * text.outline - lineWidth;
    switch (style.alignH) {
        case TextAlignH::Left:
            return 0;
        case TextAlignH::Right:
            return room;
        case TextAlignH::Center:
            break;
    }
    return room / 2;
}

// Paints the coverage of a rendered line in one colour over what is already there.
void BlendCoverage(SDL_Surface* rendered, const Color& color, int left, int top, ImageData& image) {
    // Converting to a known 32-bit format puts alpha in the top byte of each pixel, which the
    // shift below relies on.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!surface)
        return;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        const int dy = top + y;
        // Clipping keeps writes inside the image if the rendered surface is larger than the
        // measured line.
        if (dy < 0 || dy >= image.height)
            continue;
        // Rows are stepped by the pitch in bytes, as a surface row can be longer than its pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const int dx = left + x;
            if (dx < 0 || dx >= image.width)
                continue;
            const float src = static_cast<float>(row[x] >> 24) / 255.0f * color.a;
            // Skipping zero coverage also keeps outA above zero for the division below.
            if (src <= 0.0f)
                continue;
            uint8_t* px = &image.rgba[(static_cast<size_t>(dy) * image.width + dx) * 4];
            const float dst = px[3] / 255.0f;
            // Source-over blending with straight alpha, hence the division by outA. White at 0.5
            // over black at 0.5 gives outA 0.75 and a channel of 0.5 / 0.75 = 0.667, stored as
            // 170.
            const float outA = src + dst * (1.0f - src);
            for (int c = 0; c < 3; ++c) {
                const float value = (color[c] * src + (px[c] / 255.0f) * dst * (1.0f - src)) / outA;
                px[c] = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
            }
            px[3] = static_cast<uint8_t>(std::lround(outA * 255.0f));
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
}

void DrawLine(TTF_Font* font, const std::string& line, const Color& color, int left, int top,
              ImageData& image) {
    // Rendered in opaque white so that the surface's alpha is the glyph coverage alone;
    // BlendCoverage applies the real colour.
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered)
        return;
    BlendCoverage(rendered, color, left, top, image);
    SDL_FreeSurface(rendered);
}

// One transparent pixel, so that a caller gets an image with a valid size even when nothing can be
// drawn.
ImagePtr EmptyImage() {
    auto image = std::make_shared<ImageData>();
    image->width = 1;
    image->height = 1;
    image->rgba.assign(4, 0);
    return image;
}

ImagePtr Rasterize(const TextStyle& style, const std::string& text) {
    const LaidOutText laid = Layout(style, text);
    if (!laid.font || laid.width <= 0 || laid.height <= 0)
        return EmptyImage();
    auto image = std::make_shared<ImageData>();
    image->width = laid.width;
    image->height = laid.height;
    image->rgba.assign(static_cast<size_t>(laid.width) * laid.height * 4, 0);
    for (size_t i = 0; i < laid.lines.size(); ++i) {
        // An empty line draws nothing but still takes up its step, since y comes from the index.
        if (laid.lines[i].empty())
            continue;
        const int x = LineX(style, laid, laid.lineWidths[i]);
        const int y = static_cast<int>(i) * laid.lineStep;
        if (laid.outline > 0) {
            DrawLine(laid.outlineFont, laid.lines[i], style.outlineColor, x, y, *image);
        }
        // Outlined glyphs reach further out by the outline width on each side, so the fill moves
        // in by that width to sit centred on them.
        DrawLine(laid.font, laid.lines[i], style.color, x + laid.outline, y + laid.outline, *image);
    }
    return image;
}

}  // namespace

ImagePtr TextRasterizer::Render(const TextStyle& style, const std::string& utf8) {
    TextImageCache& cache = State().images;
    if (ImagePtr cached = cache.Find(style, utf8))
        return cached;
    ImagePtr image = Rasterize(style, utf8);
    // Images are keyed by style and text alone, so registering another file under the same font
    // name does not change an image already cached.
    cache.Put(style, utf8, image);
    return image;
}

Vector2 TextRasterizer::Measure(const TextStyle& style, const std::string& utf8) {
    const LaidOutText laid = Layout(style, utf8);
    if (!laid.font)
        return Vector2(0.0f);
    return Vector2(static_cast<float>(laid.width), static_cast<float>(laid.height));
}

// Gives the font's own line skip; the style's lineSpacing is not applied here, unlike in Layout.
int TextRasterizer::LineHeight(const TextStyle& style) {
    const int size = std::clamp(style.pixelSize, 0, kMaxPixelSize);
    if (size == 0)
        return 0;
    TTF_Font* font = State().fonts.Get(style.font, size);
    return font ? TTF_FontLineSkip(font) : 0;
}

void TextRasterizer::ClearCache() {
    State().images.Clear();
    State().fonts.Clear();
}

std::size_t TextRasterizer::CacheSize() {
    return State().images.size();
}

void TextRasterizer::SetCacheCapacity(std::size_t entries) {
    State().images.SetCapacity(entries);
}

}  // namespace platform
