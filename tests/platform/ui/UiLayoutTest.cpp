/*
 * Checks the pixel rects that layout derives from anchors, pivots, sizes, transform scale and the
 * canvas's scale factor. The tests set up objects and ask UiLayout at once, with no frame run in
 * between; the rects are measured from the bottom-left corner of the screen. One parameterised
 * test repeats the same layout on several screen shapes, and the rest cover scaled parents,
 * objects without a RectTransform, objects that have no rect and the order of root canvases.
 */
#include "platform/ui/UiLayout.h"

#include <gtest/gtest.h>

#include <ostream>

#include "UiTestSupport.h"

namespace platform {
namespace {

using testing::UiFixture;

// The assertion leaves this helper before an empty optional is read, though the calling test
// carries on. The tolerance of 0.01 pixel absorbs float rounding in the scaled values.
void ExpectRect(const std::optional<UiRect>& actual, Vector2 min, Vector2 max) {
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->min.x, min.x, 0.01f);
    EXPECT_NEAR(actual->min.y, min.y, 0.01f);
    EXPECT_NEAR(actual->max.x, max.x, 0.01f);
    EXPECT_NEAR(actual->max.y, max.y, 0.01f);
}

struct ScreenCase {
    const char* name;
    int width;
    int height;
    // Picks the ratio that sets the scale: 0 takes width / 1080 and 1 takes height / 1920.
    float match;
    float scale;  // expected pixels per canvas unit
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class AnchoredLayout : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AnchoredLayout, RectsFollowAnchorsAndScale) {
    const ScreenCase& c = GetParam();
    UiFixture ui(c.width, c.height);
    Canvas* canvas = ui.MakeCanvas(c.match);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    const float s = c.scale;
    const Vector2 screen(c.width, c.height);

    // A 200x100 box whose top-right corner sits 50 units in from the top-right screen corner.
    GameObject* corner = ui.MakeRect(&canvas->gameObject(), "Corner", Vector2(1.0f), Vector2(1.0f),
                                     Vector2(-50.0f), Vector2(200.0f, 100.0f));
    // Anchor and pivot are both the top-right corner, so the far corner is 50 + 200 and 50 + 100
    // units in. At 540x960 and scale 0.5 the rect runs from (415, 885) to (515, 935).
    ExpectRect(UiLayout::ScreenRectOf(*corner), screen - Vector2(250.0f, 150.0f) * s,
               screen - Vector2(50.0f) * s);

    // A panel stretched over the screen less 40 units on each side, with a child centred in it.
    GameObject* panel = ui.engine.CreateObject("Panel", &canvas->gameObject());
    RectTransform* rt = panel->AddComponent<RectTransform>();
    rt->anchorMin = Vector2(0.0f);
    rt->anchorMax = Vector2(1.0f);
    // With anchors spread apart, sizeDelta is added to the span between them, so -80 leaves 40
    // units free on each side.
    rt->sizeDelta = Vector2(-80.0f);
    ExpectRect(UiLayout::ScreenRectOf(*panel), Vector2(40.0f * s), screen - Vector2(40.0f * s));
    GameObject* centred = ui.MakeRect(panel, "Centred", Vector2(0.5f), Vector2(0.5f),
                                      Vector2(0.0f, 100.0f), Vector2(300.0f));
    // The panel's margins are equal, so its centre is the screen's centre and only the scaled
    // 100-unit lift moves the child.
    const Vector2 mid = screen * 0.5f + Vector2(0.0f, 100.0f * s);
    ExpectRect(UiLayout::ScreenRectOf(*centred), mid - Vector2(150.0f * s),
               mid + Vector2(150.0f * s));
}

// The expected scales follow from a 1080x1920 reference: 2400 / 1920 = 1.25 by height, 1920 / 1080
// = 1.7777778 by width, and the half match is the square root of 1 * 1.25, about 1.118034.
INSTANTIATE_TEST_SUITE_P(
    Screens, AnchoredLayout,
    ::testing::Values(ScreenCase{"Reference", 1080, 1920, 0.0f, 1.0f},
                      ScreenCase{"HalfSize", 540, 960, 0.0f, 0.5f},
                      ScreenCase{"TallMatchWidth", 1080, 2400, 0.0f, 1.0f},
                      ScreenCase{"TallMatchHeight", 1080, 2400, 1.0f, 1.25f},
                      // Between the width ratio 1 and the height ratio 1.25, logarithmically.
                      ScreenCase{"TallHalfMatch", 1080, 2400, 0.5f, 1.118034f},
                      ScreenCase{"Wide", 1920, 1080, 0.0f, 1.7777778f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiLayoutTest, TransformScaleShrinksAroundThePivotWithChildren) {
    UiFixture ui(1080, 1920);
    Canvas* canvas = ui.MakeCanvas();
    // Pivot at the bottom-left corner of a 200x200 box at (100, 100).
    GameObject* icon = ui.MakeRect(&canvas->gameObject(), "Icon", Vector2(0.0f), Vector2(0.0f),
                                   Vector2(100.0f), Vector2(200.0f));
    // Anchor and pivot are both the top-right corner, so the badge hangs inside the icon's corner.
    GameObject* badge =
        ui.MakeRect(icon, "Badge", Vector2(1.0f), Vector2(1.0f), Vector2(0.0f), Vector2(50.0f));
    icon->transform().SetLocalScale(Vector3(0.5f, 0.5f, 1.0f));
    // The bottom-left pivot stays at (100, 100) while the side shrinks from 200 to 100.
    ExpectRect(UiLayout::ScreenRectOf(*icon), Vector2(100.0f), Vector2(200.0f));
    // The parent's scale halves the badge from 50 to 25, and it still ends at the icon's new
    // corner: 200 - 25 = 175.
    ExpectRect(UiLayout::ScreenRectOf(*badge), Vector2(175.0f), Vector2(200.0f));
}

TEST(UiLayoutTest, ObjectsWithoutRectTransformFillTheirParent) {
    UiFixture ui(540, 960);
    Canvas* canvas = ui.MakeCanvas();
    GameObject* box = ui.MakeRect(&canvas->gameObject(), "Box", Vector2(0.5f), Vector2(0.5f),
                                  Vector2(0.0f), Vector2(400.0f, 200.0f));
    GameObject* plain = ui.engine.CreateObject("Plain", box);
    // This is the box's own rect: 400x200 units become 200x100 pixels around (270, 480).
    ExpectRect(UiLayout::ScreenRectOf(*plain), Vector2(170.0f, 430.0f), Vector2(370.0f, 530.0f));
}

TEST(UiLayoutTest, InactiveObjectsAndObjectsOutsideCanvasesHaveNoRect) {
    UiFixture ui(540, 960);
    Canvas* canvas = ui.MakeCanvas();
    GameObject* box = ui.MakeRect(&canvas->gameObject(), "Box", Vector2(0.5f), Vector2(0.5f),
                                  Vector2(0.0f), Vector2(100.0f));
    box->SetActive(false);
    EXPECT_FALSE(UiLayout::ScreenRectOf(*box).has_value());
    // This object is active but has no canvas above it, so there is nothing to lay it out against.
    EXPECT_FALSE(UiLayout::ScreenRectOf(*ui.engine.CreateObject("Loose")).has_value());
}

TEST(UiLayoutTest, RootCanvasesSortByOrderAndSkipNestedOnes) {
    UiFixture ui(540, 960);
    // The canvas that sorts last is made first, so creation order alone could not give the
    // expected list.
    Canvas* top = ui.MakeCanvas();
    top->sortingOrder = 5;
    Canvas* bottom = ui.MakeCanvas();
    bottom->sortingOrder = -1;
    GameObject* nested = ui.engine.CreateObject("Nested", &top->gameObject());
    // A canvas below another one belongs to it, so it must not show up as a root of its own.
    nested->AddComponent<Canvas>();
    EXPECT_EQ(UiLayout::RootCanvases(), (std::vector<Canvas*>{bottom, top}));
}

}  // namespace
}  // namespace platform
