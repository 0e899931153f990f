/*
 * Runs UI frames and inspects the resulting quads: their order, pixel rects, colours, images and
 * texture coordinates. Each test builds canvases in a UiFixture, sets component fields and draws
 * through DrawFrame, often again after a change to see that the next frame follows it. Layout is
 * given in canvas units with y pointing up, while quads are in pixels counted down from the top,
 * so expected numbers need both the scale and the flip.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/core/DrawList2D.h"
#include "platform/text/TextRasterizer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

using testing::UiFixture;

// Returns a copy because the screen draw list is shared and filled anew by the next frame, which
// lets a test keep quads across frames. It stays empty unless a system that draws frames is
// registered, as the fixture's ScreenReader is.
std::vector<Quad2D> DrawFrame(UiFixture& ui) {
    ui.engine.Frame(1.0f / 60.0f);
    return ScreenDrawList().quads;
}

TEST(CanvasDrawTest, QuadsUseTopLeftPixelsInHierarchyAndCanvasOrder) {
    UiFixture ui(540, 960);
    Canvas* front = ui.MakeCanvas();
    // This canvas is made first, so only its higher sortingOrder can put its quad last.
    front->sortingOrder = 2;
    front->gameObject().AddComponent<Image>()->color = Color(0.0f, 0.0f, 1.0f, 1.0f);
    Canvas* back = ui.MakeCanvas();
    // 200x100 units at the canvas's top-left corner: pixels (0,0)-(100,50) from the top.
    GameObject* panel = ui.MakeRect(&back->gameObject(), "Panel", Vector2(0.0f, 1.0f),
                                    Vector2(0.0f, 1.0f), Vector2(0.0f), Vector2(200.0f, 100.0f));
    panel->AddComponent<Image>()->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    // No RectTransform, so the child covers the panel exactly; its quad must follow the parent's
    // to be seen.
    GameObject* child = ui.engine.CreateObject("Child", panel);
    child->AddComponent<Image>()->color = Color(0.0f, 1.0f, 0.0f, 1.0f);

    const std::vector<Quad2D> quads = DrawFrame(ui);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].color, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(quads[0].min, Vector2(0.0f));
    EXPECT_EQ(quads[0].max, Vector2(100.0f, 50.0f));
    EXPECT_EQ(quads[1].color, Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(quads[2].color, Color(0.0f, 0.0f, 1.0f, 1.0f));
    // The front image has no RectTransform and spans the whole screen.
    EXPECT_EQ(quads[2].max, Vector2(540.0f, 960.0f));
    // No sprite was set, so the quad is plain colour and carries no image.
    EXPECT_FALSE(quads[0].image);

    // The list holds one frame's quads, not an ever-growing history.
    EXPECT_EQ(DrawFrame(ui).size(), 3u);
}

// Canvases are found through their registry: enabling, disabling and destroying keep it
// current, creation order stays the drawing order, and nothing is drawn without a screen.
TEST(CanvasDrawTest, RegisteredCanvasesDrawOnlyForAScreen) {
    UiFixture ui(540, 960);
    Canvas* first = ui.MakeCanvas();
    first->gameObject().AddComponent<Image>()->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    Canvas* second = ui.MakeCanvas();
    second->gameObject().AddComponent<Image>()->color = Color(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(DrawFrame(ui).size(), 2u);

    first->SetEnabled(false);
    ASSERT_EQ(DrawFrame(ui).size(), 1u);
    // Enabling must not append the canvas as if it were new, or it would draw over the second one.
    first->SetEnabled(true);
    std::vector<Quad2D> quads = DrawFrame(ui);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].color, Color(1.0f, 0.0f, 0.0f, 1.0f)) << "back in its creation place";

    ui.engine.Destroy(&second->gameObject());
    EXPECT_EQ(DrawFrame(ui).size(), 1u);

    // One enabled canvas with an image is left, so the empty list comes only from the lack of a
    // system that draws.
    ui.engine.RemoveSystem(&ui.screen);
    EXPECT_TRUE(DrawFrame(ui).empty());
}

TEST(CanvasDrawTest, GroupsFadeAndHideTheirSubtree) {
    UiFixture ui(540, 960);
    Canvas* canvas = ui.MakeCanvas();
    GameObject* fader = ui.engine.CreateObject("Fader", &canvas->gameObject());
    fader->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = ui.engine.CreateObject("Inner", fader);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    inner->AddComponent<Image>()->color = Color(1.0f, 1.0f, 1.0f, 0.8f);
    std::vector<Quad2D> quads = DrawFrame(ui);
    ASSERT_EQ(quads.size(), 1u);
    // Nested groups multiply with each other and with the image's own alpha: 0.5 * 0.5 * 0.8 =
    // 0.2.
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.2f);

    fader->SetActive(false);
    EXPECT_TRUE(DrawFrame(ui).empty());
    fader->SetActive(true);
    // The fader is active again by now, so only the disabled canvas can empty the list.
    canvas->SetEnabled(false);
    EXPECT_TRUE(DrawFrame(ui).empty());
}

TEST(CanvasDrawTest, ButtonTintsItsGraphicWhilePressedAndWhenDisabled) {
    UiFixture ui(540, 960);
    Canvas* canvas = ui.MakeCanvas();
    canvas->gameObject().AddComponent<Image>();
    // The button shares an object with the image it tints. That image fills the screen, so the
    // touch at (10, 10) below lands on it.
    Button* button = canvas->gameObject().AddComponent<Button>();
    button->pressedColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    button->disabledColor = Color(1.0f, 1.0f, 1.0f, 0.25f);
    EXPECT_EQ(DrawFrame(ui)[0].color, Color(1.0f));
    ui.input.InjectTouch(0, Vector2(10.0f), true);
    EXPECT_EQ(DrawFrame(ui)[0].color, Color(0.5f, 0.5f, 0.5f, 1.0f));
    // The finger is still down, so this also shows that the disabled colour wins over the pressed
    // one.
    button->interactable = false;
    EXPECT_EQ(DrawFrame(ui)[0].color, Color(1.0f, 1.0f, 1.0f, 0.25f));
}

TEST(CanvasDrawTest, FilledImageShowsItsFraction) {
    // The scale is 1 on this screen, so canvas units and pixels are the same.
    UiFixture ui(1080, 1920);
    Canvas* canvas = ui.MakeCanvas();
    GameObject* bar = ui.MakeRect(&canvas->gameObject(), "Bar", Vector2(0.0f, 1.0f),
                                  Vector2(0.0f, 1.0f), Vector2(0.0f), Vector2(400.0f, 100.0f));
    Image* image = bar->AddComponent<Image>();
    image->type = ImageType::Filled;
    image->fillAmount = 0.25f;
    std::vector<Quad2D> quads = DrawFrame(ui);
    ASSERT_EQ(quads.size(), 1u);
    // A quarter of the 400-pixel width. The texture is cut at the same fraction, so the picture is
    // cropped and not squeezed.
    EXPECT_EQ(quads[0].max, Vector2(100.0f, 100.0f));
    EXPECT_FLOAT_EQ(quads[0].uvMax.x, 0.25f);

    image->fillMethod = FillMethod::Vertical;
    image->fillOrigin = 1;  // from the top
    quads = DrawFrame(ui);
    EXPECT_EQ(quads[0].min, Vector2(0.0f));
    // The full width is back and the height is 100 * 0.25 = 25. With the origin at the top, min
    // stays at 0 and the lower part goes missing.
    EXPECT_EQ(quads[0].max, Vector2(400.0f, 25.0f));
    EXPECT_FLOAT_EQ(quads[0].uvMax.y, 0.25f);

    // An empty fill gives no quad at all, not one of zero size.
    image->fillAmount = 0.0f;
    EXPECT_TRUE(DrawFrame(ui).empty());
}

TEST(CanvasDrawTest, MissingSpriteDrawsAFlatColour) {
    UiFixture ui(540, 960);
    Canvas* canvas = ui.MakeCanvas();
    // An image that cannot be loaded must still produce its quad, just without a picture.
    canvas->gameObject().AddComponent<Image>()->sprite = "ui/no-such-picture.png";
    const std::vector<Quad2D> quads = DrawFrame(ui);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FALSE(quads[0].image);
}

TEST(CanvasDrawTest, TextIsRasterisedAtCanvasScaleAndAlignedInItsRect) {
    UiFixture ui(540, 960);
    Canvas* canvas = ui.MakeCanvas();
    GameObject* label = ui.MakeRect(&canvas->gameObject(), "Label", Vector2(0.5f), Vector2(0.5f),
                                    Vector2(0.0f), Vector2(600.0f, 200.0f));
    Text* text = label->AddComponent<Text>();
    text->text = "ベスト";
    text->fontSize = 80;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color(1.0f, 1.0f, 0.0f, 0.5f);
    std::vector<Quad2D> quads = DrawFrame(ui);
    ASSERT_EQ(quads.size(), 1u);
    const Quad2D& q = quads[0];
    ASSERT_TRUE(q.image);
    // The rect is 600 units wide, which is 300 pixels at scale 0.5. The comparison below expects
    // the very same image, so the rasterizer has to hand back its earlier result for an equal
    // style and string.
    const ImagePtr expected = TextRasterizer::Render(text->StyleAt(0.5f, 300.0f), "ベスト");
    EXPECT_EQ(q.image, expected);  // 40-pixel glyphs for 80 canvas units at scale 0.5
    EXPECT_EQ(q.max - q.min, Vector2(expected->width, expected->height));
    // The screen centre is (270, 480); one pixel of tolerance leaves room for placing the image on
    // whole pixels.
    EXPECT_NEAR((q.min.x + q.max.x) * 0.5f, 270.0f, 1.0f);
    EXPECT_NEAR((q.min.y + q.max.y) * 0.5f, 480.0f, 1.0f);
    EXPECT_EQ(q.color, Color(1.0f, 1.0f, 0.0f, 0.5f));

    // A scale animation stretches the same pixels instead of rasterising new ones.
    label->transform().SetLocalScale(Vector3(2.0f));
    quads = DrawFrame(ui);
    EXPECT_EQ(quads[0].image, expected);
    EXPECT_EQ(quads[0].max - quads[0].min, 2.0f * Vector2(expected->width, expected->height));

    text->alignment = TextAnchor::UpperLeft;
    label->transform().SetLocalScale(Vector3(1.0f));
    quads = DrawFrame(ui);
    // The rect is 300x100 pixels around (270, 480), so its upper-left corner is at 270 - 150 = 120
    // and 480 - 50 = 430.
    EXPECT_EQ(quads[0].min.x, 120.0f);
    EXPECT_EQ(quads[0].min.y, 430.0f);
}

TEST(CanvasDrawTest, OutlineDrawsFourShiftedCopiesFirst) {
    UiFixture ui(1080, 1920);
    Canvas* canvas = ui.MakeCanvas();
    Text* text = canvas->gameObject().AddComponent<Text>();
    text->text = "100";
    Outline* outline = canvas->gameObject().AddComponent<Outline>();
    outline->effectColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    outline->effectDistance = Vector2(2.0f, -2.0f);
    const std::vector<Quad2D> quads = DrawFrame(ui);
    // Four outline copies and then the text itself, which comes last so that it lies on top.
    ASSERT_EQ(quads.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quads[i].color, Color(0.0f, 0.0f, 0.0f, 1.0f));
        // The copies reuse the text's image and differ only in colour and position.
        EXPECT_EQ(quads[i].image, quads[4].image);
        // Taking the absolute value ignores which corner a copy moves to; each must be off by 2
        // pixels on both axes, that is, diagonally.
        const Vector2 shift = glm::abs(quads[i].min - quads[4].min);
        EXPECT_EQ(shift, Vector2(2.0f));
    }
    EXPECT_EQ(quads[4].color, Color(1.0f));
}

TEST(CanvasDrawTest, EmptyTextDrawsNothing) {
    UiFixture ui(540, 960);
    Canvas* canvas = ui.MakeCanvas();
    canvas->gameObject().AddComponent<Text>();
    EXPECT_TRUE(DrawFrame(ui).empty());
}

}  // namespace
}  // namespace platform
