// Draws the table's pictures: the slot reel's three rewards and the mini board's six prizes.
// Each is a rounded card with a coloured rim, a small emblem and a label; shapes are
// signed-distance fields with a one-pixel soft edge.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ImageData.h"
#include "platform/text/TextRasterizer.h"
#include "sprite_canvas/SpriteCanvas.h"

namespace {

constexpr int kSize = 256;

using Distance = std::function<float(float, float)>;

// A square card picture.
class Picture : public Canvas {
public:
    Picture() : Canvas(kSize, kSize) {}

    // Centres `text` on the row `cy`, in the bold face with a dark outline.
    void Label(const std::string& text, int pixelSize, int cy, const Rgba& colour) {
        platform::TextStyle style;
        style.font = "EngFont";
        style.pixelSize = pixelSize;
        style.color = {colour.r, colour.g, colour.b, colour.a};
        style.outlineWidth = 4;
        style.outlineColor = {0.05f, 0.02f, 0.1f, 1.0f};
        Stamp(*platform::TextRasterizer::Render(style, text), kSize / 2, cy);
    }
};

// Signed distance to a square centred on the card, `half` from centre to side. The hypot term
// measures outside the corner centres, the min term inside. With half 124 and radius 36, the point
// (252, 128) gives qx 36 and qy -88, so 36 + 0 - 36 = 0: exactly on the edge.
float RoundedBox(float x, float y, float half, float radius) {
    const float qx = std::abs(x - kSize / 2.0f) - half + radius;
    const float qy = std::abs(y - kSize / 2.0f) - half + radius;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           radius;
}

Distance Circle(float cx, float cy, float r) {
    // Captures by value, because the returned function outlives the parameters.
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

// A dark card with a rim in `rim`.
Picture Card(const Rgba& rim) {
    Picture p;
    // Half 124 leaves 4 pixels free at each side of the 256-pixel picture. The dark box on top,
    // half 110, leaves 14 pixels of this colour visible as the rim.
    p.Fill([](float x, float y) { return RoundedBox(x, y, 124, 36); }, rim);
    p.Fill([](float x, float y) { return RoundedBox(x, y, 110, 26); }, {0.08f, 0.04f, 0.18f, 1});
    return p;
}

const Rgba kWhite{1, 1, 1, 1};
const Rgba kGold{1.0f, 0.75f, 0.15f, 1};

Picture MiniBoardReward() {
    Picture p = Card({0.3f, 0.8f, 1.0f, 1});
    // abs(d) - 5 turns the filled box into a 10-pixel line along its edge. Adding 30 to y moves
    // the box up, to a centre at y = 98.
    p.Fill([](float x, float y) { return std::abs(RoundedBox(x, y + 30, 52, 10)) - 5; },
           {0.3f, 0.8f, 1.0f, 1});
    // Dots at x = 98, 128 and 158, symmetric about the card's centre.
    for (int i = 0; i < 3; ++i)
        p.Fill(Circle(98.0f + 30 * i, 86, 7), kGold);
    p.Fill(Circle(128, 116, 9), kWhite);
    p.Label("BONUS", 46, 196, kWhite);
    return p;
}

Picture SmallBallReward() {
    Picture p = Card({0.4f, 1.0f, 0.45f, 1});
    p.Fill(Circle(96, 100, 34), {0.75f, 0.78f, 0.85f, 1});
    // A 4-pixel ring over the edge of the ball just drawn, so it must come after it.
    p.Fill([](float x, float y) { return std::abs(std::hypot(x - 96, y - 100) - 34) - 2; },
           {0.4f, 1.0f, 0.45f, 1});
    p.Fill(Circle(170, 118, 16), kWhite);
    p.Label("SMALL", 46, 196, kWhite);
    return p;
}

Picture MultiBallReward() {
    Picture p = Card({1.0f, 0.45f, 0.2f, 1});
    // Radius 22 at a spacing of 50 leaves 6 pixels between the balls.
    for (float cx : {78.0f, 128.0f, 178.0f})
        p.Fill(Circle(cx, 104, 22), kWhite);
    p.Label("MULTI", 46, 196, kWhite);
    return p;
}

Picture Prize(const std::string& label, const Rgba& rim, const Rgba& text) {
    Picture p = Card(rim);
    // Longer labels get the smaller size to fit the card: "1000" and "BOOM" use 76, "100" uses 96.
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
            // max() keeps the area that is inside all the edges. The half width is 48 at y = 100
            // and shrinks to 0 at the tip, y = 160. Dividing by 1.28, about sqrt(1 + 0.8 * 0.8),
            // turns the horizontal offset into a true distance, which keeps the slanted edges as
            // soft as the others.
            return std::max(100.0f - y, (std::abs(x - 128.0f) - (160.0f - y) * 0.8f) / 1.28f);
        },
        heart);
    p.Label("1UP", 64, 196, kWhite);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    // The folder must already exist, as nothing here creates it.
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
        // A failed save is counted and the loop goes on, so one run reports every picture that
        // could not be written.
        if (!picture.Save(path)) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), SDL_GetError());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
