// Draws the artwork of the Ingame table: the playfield, the spinner lane's floor and the slot
// window's reel. The playfield: a dark night-blue floor that turns violet up the
// table, faint diamonds and specks, an insert under every lamp, dashed lane lines, the spinner
// lane as a lit band with chevrons, rings around the slot window and the bumpers, and arrows
// towards the ramp. Every place comes from the loaded Ingame scene. The picture covers the top
// face of the playfield box: its width runs up the table (+z), its height across it (+x at the
// top row), as the box's texture coordinates lay it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/ComponentCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/SpriteCache.h"
#include "playfield/GroupItem.h"
#include "playfield/Poll.h"
#include "playfield/RailEntrance.h"
#include "playfield/ReelWindow.h"
#include "playfield/Spinner.h"
#include "playfield/SpinnerEntrance.h"
#include "sprite_canvas/SpriteCanvas.h"

namespace {

using platform::Vector2;
using platform::Vector3;

constexpr int kWidth = 1024;  // along the table (z)
constexpr int kHeight = 512;  // across it (x)

// Where the playfield box lies: found by name in the scene.
struct Field {
    Vector2 centre;  // x, z
    Vector2 size;    // x, z extent
};

// A picture for the top face of a box, addressed in table units (x across, z up the table).
class FieldCanvas : public Canvas {
public:
    FieldCanvas(const Field& field, int width, int height) : Canvas(width, height), field_(field) {}
    explicit FieldCanvas(const Field& field) : FieldCanvas(field, kWidth, kHeight) {}

    // The table point under a pixel centre.
    Vector2 ToTable(float px, float py) const {
        return {field_.centre.x + (0.5f - py / static_cast<float>(height)) * field_.size.x,
                field_.centre.y + (px / static_cast<float>(width) - 0.5f) * field_.size.y};
    }
    float PixelsPerUnit() const { return static_cast<float>(width) / field_.size.y; }

    // Paints a shape given by a distance in table units (negative inside).
    void Paint(const std::function<float(Vector2)>& distance,
               const std::function<Rgba(Vector2)>& colour) {
        const float scale = PixelsPerUnit();
        Fill([&](float px, float py) { return distance(ToTable(px, py)) * scale; },
             [&](float px, float py) { return colour(ToTable(px, py)); });
    }
    void Paint(const std::function<float(Vector2)>& distance, const Rgba& colour) {
        Paint(distance, [colour](Vector2) { return colour; });
    }

private:
    Field field_;
};

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Rgba WithAlpha(Rgba c, float a) {
    c.a = a;
    return c;
}

float Hash(float x, float y) {
    const float h = std::sin(x * 127.1f + y * 311.7f) * 43758.5453f;
    return h - std::floor(h);
}

float Ring(Vector2 p, Vector2 c, float r, float halfWidth) {
    return std::abs(glm::length(p - c) - r) - halfWidth;
}

// A segment from a to b, `halfWidth` thick.
float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    const Vector2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t)) - halfWidth;
}

// A chevron pointing along `dir` with its tip at `tip`.
float Chevron(Vector2 p, Vector2 tip, Vector2 dir, float size, float halfWidth) {
    const Vector2 side(dir.y, -dir.x);
    const Vector2 back = tip - dir * size;
    return std::min(Segment(p, tip, back + side * size, halfWidth),
                    Segment(p, tip, back - side * size, halfWidth));
}

// A rounded triangle pointing up the table: the classic pinball insert.
float Insert(Vector2 p, Vector2 c, float size) {
    const Vector2 q = p - c;
    const float left = (-q.x * 0.87f + q.y * 0.5f) - size * 0.45f;
    const float right = (q.x * 0.87f + q.y * 0.5f) - size * 0.45f;
    return std::max({left, right, -q.y - size * 0.55f}) - size * 0.08f;
}

Vector2 Flat(const Vector3& v) {
    return {v.x, v.z};
}

// The top face of a box mesh renderer on `object`.
Field FaceOf(const platform::GameObject* object, const std::string& what) {
    const auto* mesh = object ? object->GetComponent<platform::MeshRenderer>() : nullptr;
    if (!mesh)
        throw std::runtime_error("no box mesh for " + what + " in the Ingame scene");
    const Vector3 p = object->transform().position();
    return {{p.x, p.z}, {mesh->size.x, mesh->size.z}};
}

platform::GameObject* Child(const platform::GameObject& parent, const std::string& name) {
    for (platform::Transform* child : parent.transform().children()) {
        if (child->gameObject().name == name)
            return &child->gameObject();
    }
    return nullptr;
}

// The picture's colour at a table point, for a picture of `size` units centred on `centre`,
// upright as seen from above (its top towards +z); clear outside it.
Rgba Sample(const platform::ImageData& image, Vector2 centre, float size, Vector2 p) {
    const float u = (p.x - centre.x) / size + 0.5f;
    const float v = (centre.y - p.y) / size + 0.5f;
    if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const int x = static_cast<int>(u * static_cast<float>(image.width));
    const int y = static_cast<int>(v * static_cast<float>(image.height));
    const uint8_t* px = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
    return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
}

const Rgba kFloorLow{0.07f, 0.08f, 0.26f, 1.0f};
const Rgba kFloorHigh{0.13f, 0.07f, 0.30f, 1.0f};
const Rgba kLine{0.45f, 0.55f, 1.0f, 1.0f};
const Rgba kAmber{1.0f, 0.62f, 0.15f, 1.0f};
const Rgba kCyan{0.2f, 0.9f, 1.0f, 1.0f};
const Rgba kMagenta{0.95f, 0.3f, 0.85f, 1.0f};

void PaintFloor(FieldCanvas& c, const Field& field) {
    const float bottom = field.centre.y - field.size.y * 0.5f;
    c.Paint([](Vector2) { return -1.0f; },
            [&](Vector2 p) {
                const float t = std::clamp((p.y - bottom) / field.size.y, 0.0f, 1.0f);
                Rgba base = Mix(kFloorLow, kFloorHigh, t);
                // Faint diamonds, 4 units apart, and scattered specks.
                const float u = std::abs(std::fmod(p.x + p.y + 400.0f, 4.0f) - 2.0f);
                const float v = std::abs(std::fmod(p.x - p.y + 400.0f, 4.0f) - 2.0f);
                const float grid = std::min(u, v) < 0.08f ? 0.05f : 0.0f;
                const float speck =
                    Hash(std::floor(p.x * 3.0f), std::floor(p.y * 3.0f)) > 0.985f ? 0.12f : 0.0f;
                return Mix(base, kLine, grid + speck);
            });
}

// Each lamp gets an insert pointing up the table with a glowing rim.
void PaintInserts(FieldCanvas& c, const std::vector<GroupItem*>& lamps) {
    for (const GroupItem* lamp : lamps) {
        const Vector2 at = Flat(lamp->transform().position());
        c.Paint([&](Vector2 p) { return Insert(p, at, 2.2f) - 0.5f; }, WithAlpha(kAmber, 0.35f));
        c.Paint([&](Vector2 p) { return Insert(p, at, 2.2f); }, Rgba{0.22f, 0.1f, 0.05f, 1.0f});
        c.Paint([&](Vector2 p) { return std::abs(Insert(p, at, 2.2f) + 0.15f) - 0.12f; }, kAmber);
        // Dashed lane lines leading down from the lamp.
        for (int i = 1; i <= 3; ++i) {
            const Vector2 a = at - Vector2(0.0f, 3.0f + 2.2f * i);
            c.Paint([&](Vector2 p) { return Segment(p, a, a - Vector2(0.0f, 1.2f), 0.18f); },
                    WithAlpha(kLine, 0.55f - 0.12f * i));
        }
    }
}

// The spinner lane: a lit band from its mouth past the last spinner, with chevrons.
void PaintSpinnerLanes(FieldCanvas& c, const std::vector<SpinnerEntrance*>& mouths) {
    for (const SpinnerEntrance* mouth : mouths) {
        Vector2 from = Flat(mouth->transform().position());
        Vector2 to = from;
        for (const auto& spinner : mouth->Spinners) {
            if (spinner)
                to = Flat(spinner->transform().position());
        }
        if (glm::length(to - from) < 1.0f)
            continue;
        const Vector2 dir = glm::normalize(to - from);
        const Vector2 start = from - dir * 2.0f;
        const Vector2 end = to + dir * 4.0f;
        c.Paint([&](Vector2 p) { return Segment(p, start, end, 2.9f); },
                WithAlpha(Rgba{0.03f, 0.2f, 0.3f, 1.0f}, 0.85f));
        const Vector2 side(dir.y, -dir.x);
        for (float s : {-1.0f, 1.0f}) {
            c.Paint(
                [&](Vector2 p) {
                    return Segment(p, start + side * (2.6f * s), end + side * (2.6f * s), 0.14f);
                },
                kCyan);
        }
        const float length = glm::length(end - start);
        for (float d = 6.0f; d < length - 2.0f; d += 3.0f) {
            const Vector2 tip = start + dir * d;
            c.Paint([&](Vector2 p) { return Chevron(p, tip, dir, 1.3f, 0.22f); },
                    WithAlpha(kCyan, 0.7f));
        }
    }
}

void PaintRings(FieldCanvas& c, const std::vector<Vector2>& centres, float radius,
                const Rgba& colour) {
    for (const Vector2& at : centres) {
        c.Paint([&](Vector2 p) { return Ring(p, at, radius + 1.4f, 0.6f); },
                WithAlpha(colour, 0.25f));
        c.Paint([&](Vector2 p) { return Ring(p, at, radius, 0.18f); }, WithAlpha(colour, 0.8f));
    }
}

// Three chevrons leading to each ramp entrance, from below.
void PaintRampArrows(FieldCanvas& c, const std::vector<RailEntrance*>& entrances) {
    for (const RailEntrance* entrance : entrances) {
        const Vector2 at = Flat(entrance->transform().position());
        for (int i = 0; i < 3; ++i) {
            const Vector2 tip = at - Vector2(0.0f, 4.0f + 2.4f * i);
            c.Paint(
                [&](Vector2 p) {
                    return Chevron(p, tip, {0.0f, 1.0f}, 1.6f, 0.3f);
                },
                WithAlpha(kMagenta, 0.8f - 0.2f * i));
        }
    }
}

// The floor of each spinner lane: cyan rails along both sides and chevrons up the lane.
void ExportLaneFloor(platform::Engine& engine, const std::string& path) {
    for (const SpinnerEntrance* mouth : engine.FindObjectsOfType<SpinnerEntrance>()) {
        const platform::Transform* lane = mouth->transform().parent();
        const Field floor = FaceOf(lane ? Child(lane->gameObject(), "LaneFloor") : nullptr,
                                   "the spinner lane's LaneFloor");
        FieldCanvas c(floor, 512, 96);
        const float left = floor.centre.x - floor.size.x * 0.5f;
        c.Paint([](Vector2) { return -1.0f; },
                [&](Vector2 p) {
                    const float t = std::abs((p.x - left) / floor.size.x - 0.5f) * 2.0f;
                    return Mix(Rgba{0.05f, 0.22f, 0.34f, 1.0f}, Rgba{0.03f, 0.08f, 0.2f, 1.0f}, t);
                });
        for (float s : {-1.0f, 1.0f}) {
            const float x = floor.centre.x + s * (floor.size.x * 0.5f - 0.35f);
            const Vector2 a(x, floor.centre.y - floor.size.y * 0.5f);
            const Vector2 b(x, floor.centre.y + floor.size.y * 0.5f);
            c.Paint([&](Vector2 p) { return Segment(p, a, b, 0.16f); }, kCyan);
        }
        for (float z = -floor.size.y * 0.5f + 2.0f; z < floor.size.y * 0.5f; z += 2.5f) {
            const Vector2 tip(floor.centre.x, floor.centre.y + z);
            c.Paint(
                [&](Vector2 p) {
                    return Chevron(p, tip, {0.0f, 1.0f}, 1.2f, 0.2f);
                },
                WithAlpha(kCyan, 0.55f));
        }
        if (!c.Save(path))
            throw std::runtime_error("cannot write " + path);
        return;  // one lane picture; every lane of the prefab shares it
    }
}

// The slot's window, taller than one picture: the neighbours of the picture in the middle
// show above and below it, darker towards the edges as on a drum, so the window reads as a
// reel at rest. The middle is the reel's own live picture.
void ExportReelWindow(platform::Engine& engine, const std::string& path) {
    constexpr float kPicture = 5.6f;
    constexpr float kSpacing = 6.5f;
    for (const ReelWindow* window : engine.FindObjectsOfType<ReelWindow>()) {
        const Field back = FaceOf(Child(window->gameObject(), "Back"), "the slot window's Back");
        FieldCanvas c(back, 256, 128);
        c.Paint([](Vector2) { return -1.0f; }, Rgba{0.05f, 0.03f, 0.12f, 1.0f});
        const char* neighbours[] = {"table/reel_multiball.png", "table/reel_smallball.png"};
        for (int i = 0; i < 2; ++i) {
            const platform::ImagePtr picture = platform::SpriteCache::Load(neighbours[i]);
            if (!picture)
                throw std::runtime_error(std::string("cannot read ") + neighbours[i]);
            const Vector2 centre = back.centre + Vector2(0.0f, i == 0 ? kSpacing : -kSpacing);
            c.Paint([](Vector2) { return -1.0f; },
                    [&](Vector2 p) { return Sample(*picture, centre, kPicture, p); });
        }
        // The drum's curve: darker away from the middle.
        c.Paint([](Vector2) { return -1.0f; },
                [&](Vector2 p) {
                    const float t = std::abs(p.y - back.centre.y) / (back.size.y * 0.5f);
                    return Rgba{0.02f, 0.0f, 0.06f, std::clamp(t * t * 0.9f, 0.0f, 0.85f)};
                });
        if (!c.Save(path))
            throw std::runtime_error("cannot write " + path);
        return;
    }
}

// The ramp's see-through floor: ribs across it every two units, brighter up the ramp, so the
// rise reads from above.
void ExportRampFloor(platform::Engine& engine, const std::string& path) {
    for (const RailEntrance* mouth : engine.FindObjectsOfType<RailEntrance>()) {
        const platform::Transform* ramp = mouth->transform().parent();
        const Field floor =
            FaceOf(ramp ? Child(ramp->gameObject(), "Floor") : nullptr, "the ramp's Floor");
        FieldCanvas c(floor, 512, 256);
        const float bottom = floor.centre.y - floor.size.y * 0.5f;
        c.Paint([](Vector2) { return -1.0f; },
                [&](Vector2 p) {
                    const float t = std::clamp((p.y - bottom) / floor.size.y, 0.0f, 1.0f);
                    return Mix(Rgba{0.55f, 0.35f, 0.75f, 1.0f}, Rgba{1.0f, 0.85f, 1.0f, 1.0f}, t);
                });
        for (float z = 1.0f; z < floor.size.y; z += 2.0f) {
            const float t = z / floor.size.y;
            const Vector2 a(floor.centre.x - floor.size.x * 0.5f, bottom + z);
            const Vector2 b(floor.centre.x + floor.size.x * 0.5f, bottom + z);
            c.Paint([&](Vector2 p) { return Segment(p, a, b, 0.12f); },
                    Mix(Rgba{0.3f, 0.15f, 0.5f, 1.0f}, Rgba{1.0f, 1.0f, 1.0f, 1.0f}, t));
        }
        if (!c.Save(path))
            throw std::runtime_error("cannot write " + path);
        return;  // both mouths belong to the one ramp
    }
}

template <typename T>
std::vector<Vector2> PlacesOf(platform::Engine& engine) {
    std::vector<Vector2> places;
    for (const T* item : engine.FindObjectsOfType<T>())
        places.push_back(Flat(item->transform().position()));
    return places;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string assets = argc > 1 ? argv[1] : "assets";
    platform::Log::SetLevel(platform::Log::Level::Warning);
    platform::Paths::SetAssets(assets);
    RegisterAllComponents();
    platform::Engine engine;
    platform::PhysicsSystem physics(platform::PhysicsSettings::LoadProject());
    physics.Install(engine);
    if (const std::string error = engine.LoadSceneNow("Ingame"); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    try {
        const Field field =
            FaceOf(engine.FindByPath("/PlatformRoot/Stage01/Playfield"), "the playfield");
        FieldCanvas canvas(field);
        PaintFloor(canvas, field);
        PaintRings(canvas, PlacesOf<ReelWindow>(engine), 8.5f, kCyan);
        PaintRings(canvas, PlacesOf<Poll>(engine), 3.6f, kMagenta);
        PaintSpinnerLanes(canvas, engine.FindObjectsOfType<SpinnerEntrance>());
        PaintRampArrows(canvas, engine.FindObjectsOfType<RailEntrance>());
        PaintInserts(canvas, engine.FindObjectsOfType<GroupItem>());
        const std::string path = assets + "/table/playfield.png";
        if (!canvas.Save(path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.c_str());
        ExportLaneFloor(engine, assets + "/table/spinner_lane.png");
        ExportReelWindow(engine, assets + "/table/reel_window.png");
        ExportRampFloor(engine, assets + "/table/ramp_floor.png");
        std::printf("wrote %s/table/spinner_lane.png, reel_window.png and ramp_floor.png\n",
                    assets.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (platform::GameObject* root : engine.RootObjects())
        engine.Destroy(root);
    engine.Frame(0.0f);
    return 0;
}
