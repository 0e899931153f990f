// Draws the in-game interface's pictures: the English and Japanese title banners and mini game
// logos, rounded panel and button shapes, the life icon and the option icons. Shapes are
// signed-distance fields with a one-pixel soft edge; white shapes are tinted by the UI image colour
// in the scene.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/core/ImageData.h"
#include "platform/text/TextRasterizer.h"
#include "sprite_canvas/SpriteCanvas.h"

namespace {

// Signed distance to a box centred at (cx, cy) with half sizes hw and hh. Outside the corner
// centres the hypot term counts, inside the min term does. For the title banner (500, 270, 470,
// 220, radius 90) the point (970, 270) gives qx 90 and qy -130, so 90 + 0 - 90 = 0, on the edge.
float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float radius) {
    const float qx = std::abs(x - cx) - hw + radius;
    const float qy = std::abs(y - cy) - hh + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// Distance to the nearest point of the line from a to b, less halfWidth, which gives a stroke with
// round ends. The two ends must differ, or the division below is 0 / 0.
float Segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // Position of the nearest point along the line, 0 at a and 1 at b. Clamping makes points past
    // an end measure from that end: for a stroke from y = 50 to 78, a point at y = 90 is 12 away.
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - halfWidth;
}

Rgba Solid(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}
// A function rather than an Rgba, so it goes to Fill's per-pixel colour overload.
const auto kWhite = [](float, float) { return Solid(1, 1, 1); };

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    // Beyond either end of a gradient the end colour holds, since an unclamped t would run past
    // the two colours.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// A white rounded rectangle, tinted in the scene (panels, buttons, pills).
Canvas RoundedShape(int w, int h, float radius) {
    Canvas c(w, h);
    c.Fill(
        [&](float x, float y) {
            // The box stops 2 pixels short of each side, so its soft edge isn't cut off by the
            // picture's border: 512 by 200 gives half sizes 254 and 98. Capturing by reference
            // works because Fill has finished with the function when it returns.
            return RoundedBox(x, y, w / 2.0f, h / 2.0f, w / 2.0f - 2, h / 2.0f - 2, radius);
        },
        kWhite);
    return c;
}

// A glossy orange ball with a highlight: one life.
Canvas LifeIcon() {
    Canvas c(128, 128);
    // A dark, part-transparent disc under the ball. Both discs start at y = 8, but this one ends
    // at 124 and the ball at 116, so the shade shows mostly below.
    c.Fill([](float x, float y) { return Circle(x, y, 64, 66, 58); },
           [](float, float) { return Solid(0.15f, 0.05f, 0.0f, 0.6f); });
    c.Fill([](float x, float y) { return Circle(x, y, 64, 62, 54); },
           [](float x, float y) {
               // Distance from a point up and left of the ball's centre, so the light seems to
               // fall from there. The ball's farthest pixel is about 81 away, a mix of 0.9.
               const float d = std::hypot(x - 46, y - 42) / 90.0f;
               return Mix(Solid(1.0f, 0.85f, 0.35f), Solid(0.9f, 0.3f, 0.05f), d);
           });
    c.Fill([](float x, float y) { return Circle(x, y, 46, 40, 14); },
           [](float, float) { return Solid(1, 1, 1, 0.85f); });
    return c;
}

// A white gear: the options button.
Canvas GearIcon() {
    Canvas c(128, 128);
    c.Fill(
        [](float x, float y) {
            const float dx = x - 64, dy = y - 64;
            const float angle = std::atan2(dy, dx);
            // cos(angle * 8) peaks eight times per turn, one peak for each tooth. A whole number
            // of teeth also makes the shape join up where atan2 jumps from pi to -pi.
            const float teeth = 0.5f + 0.5f * std::cos(angle * 8.0f);
            // Scaling and clamping flatten the wave into teeth: a value up to 0.25 gives the
            // valley radius 44, and from 0.75 on the tip radius 54, with short slopes between.
            const float outer = 44.0f + 10.0f * std::clamp(teeth * 2.0f - 0.5f, 0.0f, 1.0f);
            const float ring = std::hypot(dx, dy);
            // Inside the outer edge and outside the hole of radius 18, which stays transparent.
            return std::max(ring - outer, 18.0f - ring);
        },
        kWhite);
    return c;
}

// A white speaker, with sound waves (on) or a cross (off).
Canvas SpeakerIcon(bool on) {
    Canvas c(128, 128);
    // The speaker's back spans x 22 to 46 and overlaps the cone, which starts at x = 40, so no
    // seam shows.
    c.Fill([](float x, float y) { return RoundedBox(x, y, 34, 64, 12, 16, 3); }, kWhite);
    c.Fill(
        [](float x, float y) {
            // The cone: a trapezoid widening to the right.
            const float t = std::clamp((x - 40.0f) / 30.0f, 0.0f, 1.0f);
            // Half the cone's height: 16 at x = 40, matching the box, 27 at x = 55 and 38 at x =
            // 70.
            const float half = 16.0f + 22.0f * t;
            return std::max({40.0f - x, x - 70.0f, std::abs(y - 64.0f) - half});
        },
        kWhite);
    if (on) {
        for (float radius : {22.0f, 38.0f}) {
            c.Fill(
                [radius](float x, float y) {
                    // A 9-pixel ring centred on the cone's wide end. The max() below keeps the
                    // part within a wedge opening to the right, about 48 degrees above and below
                    // the horizontal, so the ring becomes an arc.
                    const float ring = std::abs(std::hypot(x - 70, y - 64) - radius) - 4.5f;
                    return std::max(ring, std::abs(y - 64) - (x - 70) * 1.1f);
                },
                kWhite);
        }
    } else {
        c.Fill([](float x, float y) { return Segment(x, y, 84, 48, 114, 80, 5); }, kWhite);
        c.Fill([](float x, float y) { return Segment(x, y, 84, 80, 114, 48, 5); }, kWhite);
    }
    return c;
}

// A white phone with vibration marks (on) or a slash (off).
Canvas VibrationIcon(bool on) {
    Canvas c(128, 128);
    c.Fill(
        [](float x, float y) {
            const float body = RoundedBox(x, y, 64, 64, 22, 38, 8);
            const float screen = RoundedBox(x, y, 64, 60, 14, 26, 3);
            // Negating the screen's distance swaps its inside and outside, so max() cuts it out of
            // the body. The screen sits 4 pixels higher than the body, which leaves 8 pixels above
            // it and 16 below.
            return std::max(body, -screen);
        },
        kWhite);
    if (on) {
        for (float side : {-1.0f, 1.0f}) {
            for (float offset : {34.0f, 46.0f}) {
                // Marks at x = 30 and 18 on the left, 98 and 110 on the right, clear of the body,
                // which spans 42 to 86.
                const float sx = 64 + side * offset;
                c.Fill([sx](float x, float y) { return Segment(x, y, sx, 50, sx, 78, 3.5f); },
                       kWhite);
            }
        }
    } else {
        // The slash has the body's own white, so it shows across the cut-out screen and beyond the
        // phone's outline.
        c.Fill([](float x, float y) { return Segment(x, y, 26, 104, 102, 24, 5.5f); },
               [](float, float) { return Solid(1, 1, 1); });
    }
    return c;
}

// The ready screen's title: the game's name in big outlined letters on a glowing banner.
Canvas Title(const std::string& line1, const std::string& line2, const std::string& font) {
    Canvas c(1000, 520);
    // The banner spans y 50 to 490, so (y - 50) / 440 runs from 0 at its top to 1 at its bottom.
    c.Fill([](float x, float y) { return RoundedBox(x, y, 500, 270, 470, 220, 90); },
           [](float, float y) {
               return Mix(Solid(0.35f, 0.1f, 0.55f, 0.92f), Solid(0.08f, 0.02f, 0.2f, 0.92f),
                          (y - 50) / 440.0f);
           });
    // The same box as an outline: abs(d) - 6 keeps the pixels within 6 of the edge, a 12-pixel
    // border half inside and half outside the banner. The box's numbers must match those of the
    // fill above.
    c.Fill(
        [](float x, float y) { return std::abs(RoundedBox(x, y, 500, 270, 470, 220, 90)) - 6.0f; },
        [](float, float) { return Solid(1.0f, 0.65f, 0.1f); });
    platform::TextStyle style;
    style.font = font;
    style.outlineWidth = 10;
    style.outlineColor = {0.25f, 0.05f, 0.0f, 1.0f};

    // One style serves both lines. Size and colour are set again before the second Render, while
    // font and outline carry over.
    style.pixelSize = 150;
    style.color = {1.0f, 0.62f, 0.08f, 1.0f};
    c.Stamp(*platform::TextRasterizer::Render(style, line1), 500, 200);
    style.pixelSize = 120;
    style.color = {1.0f, 1.0f, 1.0f, 1.0f};
    c.Stamp(*platform::TextRasterizer::Render(style, line2), 500, 360);
    // Sparkles in the banner's corners.
    for (const auto& [sx, sy] :
         {std::pair{110.0f, 110.0f}, {890.0f, 120.0f}, {880.0f, 430.0f}, {120.0f, 420.0f}}) {
        c.Fill(
            [sx, sy](float x, float y) {
                const float a = std::atan2(y - sy, x - sx);
                // The power narrows the peaks of |cos(2a)| into four points, right, left, up and
                // down, with radius 26 at the tips and 14 on the diagonals.
                const float r = 14.0f + 12.0f * std::pow(std::abs(std::cos(a * 2.0f)), 6.0f);
                return std::hypot(x - sx, y - sy) - r;
            },
            [](float, float) { return Solid(1.0f, 0.95f, 0.6f); });
    }
    return c;
}

// The mini game's logo on its ready screen: the mode's name on a teal badge with a clock face.
Canvas MiniLogo(const std::string& name, const std::string& font) {
    Canvas c(620, 200);
    // A radius equal to the half height of 90 makes both ends half circles. The badge spans y 10
    // to 190, the range its gradient covers.
    c.Fill([](float x, float y) { return RoundedBox(x, y, 310, 100, 300, 90, 90); },
           [](float, float y) {
               return Mix(Solid(0.05f, 0.55f, 0.55f, 0.95f), Solid(0.02f, 0.2f, 0.25f, 0.95f),
                          (y - 10) / 180.0f);
           });
    c.Fill(
        [](float x, float y) { return std::abs(RoundedBox(x, y, 310, 100, 300, 90, 90)) - 5.0f; },
        [](float, float) { return Solid(1.0f, 0.85f, 0.3f); });
    // The clock's rim: a 14-pixel ring of radius 55, reaching x = 162 on the right.
    c.Fill([](float x, float y) { return std::abs(Circle(x, y, 100, 100, 55)) - 7.0f; },
           [](float, float) { return Solid(1.0f, 0.95f, 0.8f); });
    // The two hands start at the clock's centre: this one points straight up, 38 long, and the
    // next right and slightly down, about 30 long.
    c.Fill([](float x, float y) { return Segment(x, y, 100, 100, 100, 62, 6); },
           [](float, float) { return Solid(1.0f, 0.95f, 0.8f); });
    c.Fill([](float x, float y) { return Segment(x, y, 100, 100, 128, 112, 6); },
           [](float, float) { return Solid(1.0f, 0.95f, 0.8f); });
    platform::TextStyle style;
    style.font = font;
    style.outlineWidth = 6;
    style.outlineColor = {0.0f, 0.15f, 0.18f, 1.0f};
    style.pixelSize = 76;
    style.color = {1.0f, 0.9f, 0.45f, 1.0f};
    // Centred at x = 385, about midway between the clock's rim at 162 and the badge's end at 610,
    // so a longer name has less room than the badge's width suggests.
    c.Stamp(*platform::TextRasterizer::Render(style, name), 385, 100);
    return c;
}

// The maker's logo for the logo scene: white, so the scene's fade tints it from white to black.
Canvas Logo() {
    Canvas c(800, 400);
    c.Fill([](float x, float y) { return Circle(x, y, 400, 130, 90); }, kWhite);
    // The stem spans y 12 to 56 and the circle starts at 40, so the two white shapes merge.
    c.Fill([](float x, float y) { return RoundedBox(x, y, 400, 34, 14, 22, 6); }, kWhite);
    const auto face = [](float, float) { return Solid(0, 0, 0, 1); };
    // The eyes lie 32 pixels either side of the centre line x = 400. They and the mouth must be
    // drawn after the white circle, or it would cover them.
    c.Fill([](float x, float y) { return Circle(x, y, 368, 112, 14); }, face);
    c.Fill([](float x, float y) { return Circle(x, y, 432, 112, 14); }, face);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 400, 165, 42, 9, 9); }, face);
    platform::TextStyle style;
    style.font = "EngFont";
    style.pixelSize = 84;
    // Colour and outline aren't set here, so the text takes TextStyle's defaults for both.
    c.Stamp(*platform::TextRasterizer::Render(style, "PUMPKIN WORKS"), 400, 320);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    // The folder must exist beforehand, since it isn't created here.
    const std::string folder = argc > 1 ? argv[1] : "assets/ui";
    // Every picture is drawn while this array is built, before the first one is saved.
    const std::pair<std::string, Canvas> pictures[] = {
        {"title_en.png", Title("SPOOKY", "PINBALL", "EngFont")},
        {"title_ja.png", Title("おばけ", "ピンボール", "JpFont")},
        {"panel.png", RoundedShape(512, 200, 48)},
        {"card.png", RoundedShape(800, 900, 72)},
        {"pill.png", RoundedShape(480, 150, 75)},
        {"round.png", RoundedShape(160, 160, 80)},
        {"life.png", LifeIcon()},
        {"gear.png", GearIcon()},
        {"sound_on.png", SpeakerIcon(true)},
        {"sound_off.png", SpeakerIcon(false)},
        {"vibe_on.png", VibrationIcon(true)},
        {"vibe_off.png", VibrationIcon(false)},
        {"logo.png", Logo()},
        {"minigame_en.png", MiniLogo("MINI GAME", "EngFont")},
        {"minigame_ja.png", MiniLogo("ミニゲーム", "JpFont")},
    };
    int failures = 0;
    for (const auto& [name, picture] : pictures) {
        const std::string path = folder + "/" + name;
        if (!picture.Save(path)) {
            // SDL's message is read straight after the failed save, before another call can
            // replace it. The loop then goes on, and the exit code is 1 if any picture failed.
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), SDL_GetError());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
