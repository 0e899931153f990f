// Draws the table's pictures: the slot reel's three rewards and the mini board's six prizes.
// Each is a rounded card with a coloured rim, a small emblem and a label; shapes are
// signed-distance fields with a one-pixel soft edge.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ImageData.h"
#include "platform/text/TextRasterizer.h"

namespace {

constexpr int kSize = 256;

struct Rgba {
    float r, g, b, a;
};

using Distance = std::function<float(float, float)>;

class Picture {
public:
    Picture() : pixels(static_cast<size_t>(kSize * kSize), {0, 0, 0, 0}) {}

    void Fill(const Distance& distance, const Rgba& colour) {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float cover = std::clamp(0.5f - distance(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
                if (cover > 0.0f)
                    Blend(x, y, {colour.r, colour.g, colour.b, colour.a * cover});
            }
        }
    }

    void Label(const std::string& text, int pixelSize, int cy, const Rgba& colour) {
        platform::TextStyle style;
        style.font = "EngFont";
        style.pixelSize = pixelSize;
        style.color = {colour.r, colour.g, colour.b, colour.a};
        style.outlineWidth = 4;
        style.outlineColor = {0.05f, 0.02f, 0.1f, 1.0f};
        const platform::ImageData& image = *platform::TextRasterizer::Render(style, text);
        const int left = kSize / 2 - image.width / 2;
        const int top = cy - image.height / 2;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const int tx = left + x;
                const int ty = top + y;
                if (tx < 0 || ty < 0 || tx >= kSize || ty >= kSize)
                    continue;
                const uint8_t* p = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
                Blend(tx, ty, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f});
            }
        }
    }

    bool Save(const std::string& path) const {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface)
            return false;
        auto* out = static_cast<uint8_t*>(surface->pixels);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const Rgba& c = pixels[static_cast<size_t>(y * kSize + x)];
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

private:
    static uint8_t Byte(float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    void Blend(int x, int y, const Rgba& src) {
        Rgba& dst = pixels[static_cast<size_t>(y * kSize + x)];
        const float a = src.a + dst.a * (1.0f - src.a);
        if (a <= 0.0f)
            return;
        dst.r = (src.r * src.a + dst.r * dst.a * (1.0f - src.a)) / a;
        dst.g = (src.g * src.a + dst.g * dst.a * (1.0f - src.a)) / a;
        dst.b = (src.b * src.a + dst.b * dst.a * (1.0f - src.a)) / a;
        dst.a = a;
    }

    std::vector<Rgba> pixels;
};

float RoundedBox(float x, float y, float half, float radius) {
    const float qx = std::abs(x - kSize / 2.0f) - half + radius;
    const float qy = std::abs(y - kSize / 2.0f) - half + radius;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           radius;
}

Distance Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

// A dark card with a rim in `rim`.
Picture Card(const Rgba& rim) {
    Picture p;
    p.Fill([](float x, float y) { return RoundedBox(x, y, 124, 36); }, rim);
    p.Fill([](float x, float y) { return RoundedBox(x, y, 110, 26); }, {0.08f, 0.04f, 0.18f, 1});
    return p;
}

const Rgba kWhite{1, 1, 1, 1};
const Rgba kGold{1.0f, 0.75f, 0.15f, 1};

Picture MiniBoardReward() {
    Picture p = Card({0.3f, 0.8f, 1.0f, 1});
    p.Fill([](float x, float y) { return std::abs(RoundedBox(x, y + 30, 52, 10)) - 5; },
           {0.3f, 0.8f, 1.0f, 1});
    for (int i = 0; i < 3; ++i)
        p.Fill(Circle(98.0f + 30 * i, 86, 7), kGold);
    p.Fill(Circle(128, 116, 9), kWhite);
    p.Label("BONUS", 46, 196, kWhite);
    return p;
}

Picture SmallBallReward() {
    Picture p = Card({0.4f, 1.0f, 0.45f, 1});
    p.Fill(Circle(96, 100, 34), {0.75f, 0.78f, 0.85f, 1});
    p.Fill([](float x, float y) { return std::abs(std::hypot(x - 96, y - 100) - 34) - 2; },
           {0.4f, 1.0f, 0.45f, 1});
    p.Fill(Circle(170, 118, 16), kWhite);
    p.Label("SMALL", 46, 196, kWhite);
    return p;
}

Picture MultiBallReward() {
    Picture p = Card({1.0f, 0.45f, 0.2f, 1});
    for (float cx : {78.0f, 128.0f, 178.0f})
        p.Fill(Circle(cx, 104, 22), kWhite);
    p.Label("MULTI", 46, 196, kWhite);
    return p;
}

Picture Prize(const std::string& label, const Rgba& rim, const Rgba& text) {
    Picture p = Card(rim);
    p.Label(label, label.size() > 3 ? 76 : 96, 128, text);
    return p;
}

Picture LifePrize() {
    Picture p = Card({1.0f, 0.3f, 0.5f, 1});
    const Rgba heart{1.0f, 0.3f, 0.5f, 1};
    p.Fill(Circle(106, 92, 26), heart);
    p.Fill(Circle(150, 92, 26), heart);
    // A downward triangle closing the heart: its top edge and its two slanted sides.
    p.Fill(
        [](float x, float y) {
            return std::max(100.0f - y, (std::abs(x - 128.0f) - (160.0f - y) * 0.8f) / 1.28f);
        },
        heart);
    p.Label("1UP", 64, 196, kWhite);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "assets/table";
    const std::vector<std::pair<std::string, Picture>> pictures = {
        {"reel_miniboard.png", MiniBoardReward()},
        {"reel_smallball.png", SmallBallReward()},
        {"reel_multiball.png", MultiBallReward()},
        {"prize_100.png", Prize("100", {0.3f, 0.8f, 1.0f, 1}, kWhite)},
        {"prize_300.png", Prize("300", {0.4f, 1.0f, 0.45f, 1}, kWhite)},
        {"prize_500.png", Prize("500", {1.0f, 0.45f, 0.2f, 1}, kWhite)},
        {"prize_1000.png", Prize("1000", kGold, kGold)},
        {"prize_0.png", Prize("BOOM", {0.5f, 0.5f, 0.55f, 1}, {0.7f, 0.7f, 0.75f, 1})},
        {"prize_life.png", LifePrize()},
    };
    int failures = 0;
    for (const auto& [name, picture] : pictures) {
        const std::string path = folder + "/" + name;
        if (!picture.Save(path)) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), SDL_GetError());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
