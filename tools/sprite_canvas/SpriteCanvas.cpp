/*
 * Paints into a grid of float pixels with straight alpha and saves them as an 8-bit PNG. Fill and
 * Stamp both end in Blend, which lays the new colour over what the pixel holds, so later calls
 * cover earlier ones. Save converts the pixels without changing them.
 */
#include "sprite_canvas/SpriteCanvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace {

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Source-over for straight alpha: colours are weighted by alpha, then divided by the combined
// alpha. Half-transparent white over opaque black gives 0.5 grey with alpha 1. Two clear pixels
// return early, avoiding a division by zero.
void Blend(Rgba& dst, const Rgba& src) {
    const float a = src.a + dst.a * (1.0f - src.a);
    if (a <= 0.0f)
        return;
    dst.r = (src.r * src.a + dst.r * dst.a * (1.0f - src.a)) / a;
    dst.g = (src.g * src.a + dst.g * dst.a * (1.0f - src.a)) / a;
    dst.b = (src.b * src.a + dst.b * dst.a * (1.0f - src.a)) / a;
    // Alpha is stored last because the three lines above need the old value.
    dst.a = a;
}

}  // namespace

void Canvas::Fill(const std::function<float(float, float)>& distance,
                  const std::function<Rgba(float, float)>& colour) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // Distance -0.5 or less covers the pixel fully, 0 covers half and 0.5 or more nothing.
            const float cover = std::clamp(0.5f - distance(px, py), 0.0f, 1.0f);
            if (cover <= 0.0f)
                continue;
            Rgba c = colour(px, py);
            c.a *= cover;
            Blend(At(x, y), c);
        }
    }
}

void Canvas::Stamp(const platform::ImageData& image, int cx, int cy) {
    const int left = cx - image.width / 2;
    const int top = cy - image.height / 2;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int tx = left + x;
            const int ty = top + y;
            if (tx < 0 || ty < 0 || tx >= width || ty >= height)
                continue;
            const uint8_t* p = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
            Blend(At(tx, ty), {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f});
        }
    }
}

bool Canvas::Save(const std::string& path) const {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    auto* out = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba& c = pixels[static_cast<size_t>(y * width + x)];
            // Rows are found through pitch, since a surface row may be longer than width * 4
            // bytes.
            uint8_t* p = out + y * surface->pitch + x * 4;
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = Byte(c.a);
        }
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}
