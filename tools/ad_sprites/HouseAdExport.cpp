// Draws the house advert: a night-purple backdrop with stars, a chrome pinball inside a ring of
// lamps and two orange flippers below it. The overlay writes its title and caption over the
// darker bands at the top and bottom. Every pixel is a function of its position, so the picture
// is the same on every run.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 920;
constexpr int kHeight = 1400;
constexpr float kPi = 3.14159265f;

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Coverage of a shape from its signed distance (negative inside), with a one-pixel soft edge.
float Cover(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

float Capsule(float x, float y, float ax, float ay, float bx, float by, float ra, float rb) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - (ra + (rb - ra) * t);
}

// A small deterministic hash in [0, 1) for the star field.
float Hash(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65536.0f;
}

Rgb Backdrop(float x, float y) {
    const Rgb top{0.16f, 0.06f, 0.30f};
    const Rgb bottom{0.03f, 0.01f, 0.10f};
    Rgb c = Mix(top, bottom, y / kHeight);
    const float glow = std::exp(-std::pow(Circle(x, y, kWidth / 2.0f, 640.0f, 0.0f) / 420.0f, 2));
    c = Mix(c, Rgb{0.45f, 0.20f, 0.65f}, glow * 0.6f);
    // Stars on a 23-pixel grid, one in seven cells lit.
    const int cx = static_cast<int>(x) / 23, cy = static_cast<int>(y) / 23;
    if (Hash(cx, cy) < 0.14f) {
        const float sx = cx * 23 + 4 + Hash(cy, cx) * 15, sy = cy * 23 + 4 + Hash(cx + 7, cy) * 15;
        c = Mix(c, Rgb{1.0f, 0.95f, 0.8f}, Cover(Circle(x, y, sx, sy, 1.6f)) * 0.9f);
    }
    // Darker bands behind the overlay's title and caption.
    const float band = std::max(1.0f - y / 300.0f, (y - (kHeight - 300.0f)) / 300.0f);
    return Mix(c, Rgb{0.0f, 0.0f, 0.0f}, std::clamp(band, 0.0f, 1.0f) * 0.55f);
}

Rgb Lamps(Rgb c, float x, float y) {
    constexpr int kCount = 18;
    for (int i = 0; i < kCount; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kCount;
        const float lx = kWidth / 2.0f + std::cos(a) * 320.0f;
        const float ly = 640.0f + std::sin(a) * 320.0f;
        const Rgb lamp = i % 2 ? Rgb{1.0f, 0.85f, 0.2f} : Rgb{1.0f, 0.3f, 0.6f};
        const float d = Circle(x, y, lx, ly, 22.0f);
        c = Mix(c, lamp, std::exp(-std::max(d, 0.0f) / 14.0f) * 0.5f);
        c = Mix(c, Mix(lamp, Rgb{1, 1, 1}, 0.4f), Cover(d));
    }
    return c;
}

Rgb Ball(Rgb c, float x, float y) {
    constexpr float kCx = kWidth / 2.0f, kCy = 640.0f, kR = 220.0f;
    const float d = Circle(x, y, kCx, kCy, kR);
    if (d > 1.0f)
        return c;
    const float nx = (x - kCx) / kR, ny = (y - kCy) / kR;
    const float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
    // Light from the upper left, with the purple room reflected at the rim.
    const float light = std::clamp(-0.5f * nx - 0.6f * ny + 0.62f * nz, 0.0f, 1.0f);
    Rgb metal = Mix(Rgb{0.25f, 0.2f, 0.35f}, Rgb{0.92f, 0.93f, 0.97f}, light);
    metal = Mix(metal, Rgb{0.5f, 0.3f, 0.7f}, std::pow(1.0f - nz, 3.0f));
    const float spot = std::pow(std::clamp(light, 0.0f, 1.0f), 40.0f);
    metal = Mix(metal, Rgb{1, 1, 1}, spot);
    return Mix(c, metal, Cover(d));
}

Rgb Flippers(Rgb c, float x, float y) {
    const Rgb orange{1.0f, 0.55f, 0.1f};
    const float left = Capsule(x, y, 210.0f, 1060.0f, 410.0f, 1140.0f, 34.0f, 16.0f);
    const float right =
        Capsule(x, y, kWidth - 210.0f, 1060.0f, kWidth - 410.0f, 1140.0f, 34.0f, 16.0f);
    const float d = std::min(left, right);
    c = Mix(c, Rgb{0.0f, 0.0f, 0.0f}, Cover(d - 6.0f) * 0.5f);
    return Mix(c, Mix(orange, Rgb{1.0f, 0.85f, 0.5f}, std::clamp(-d / 30.0f, 0.0f, 1.0f)),
               Cover(d));
}

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "assets/ads/house_ad.png";
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        std::fprintf(stderr, "cannot make a %dx%d picture: %s\n", kWidth, kHeight, SDL_GetError());
        return 1;
    }
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int py = 0; py < kHeight; ++py) {
        for (int px = 0; px < kWidth; ++px) {
            const float x = static_cast<float>(px) + 0.5f, y = static_cast<float>(py) + 0.5f;
            const Rgb c = Flippers(Ball(Lamps(Backdrop(x, y), x, y), x, y), x, y);
            uint8_t* p = pixels + py * surface->pitch + px * 4;
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = 255;
        }
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), IMG_GetError());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
