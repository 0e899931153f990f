/*
 * Sends simulated touches through the input and UI systems and checks which of them reach a button
 * as clicks and which the UI claims for itself. The parameterised cases build a fresh Scene,
 * change at most a few fields or objects in it, send one tap and compare the click count. The
 * later tests mostly inject touches and step frames by hand, because press, slide, release and
 * clean-up show up on separate frames. UiInput is asked through static calls, so its answers
 * depend on the UI system in use and not on an object the test passes in.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"

namespace platform {
namespace {

using testing::UiFixture;

// On a 540x960 screen (canvas scale 0.5) a 400x200 button centred at canvas (540, 1200)
// covers pixels x 170..370 and, from the bottom, y 550..650.
constexpr Vector2 kInside{270.0f, 600.0f};
// Five pixels inside the right edge (370) and the top edge (650), so a release far from the press
// point is covered too.
constexpr Vector2 kInsideEdge{365.0f, 645.0f};
// In the button's column but 50 pixels above its top edge at 650.
constexpr Vector2 kOutside{270.0f, 700.0f};

// Members are built in the order written, so the fixture must stay first and each object must
// follow its parent. The panel sits between canvas and button so that a case can change a parent
// without touching the button itself.
struct Scene {
    UiFixture ui{540, 960};
    Canvas* canvas = ui.MakeCanvas();
    // Without a RectTransform the panel fills the canvas, so the button's offset counts from the
    // screen centre.
    GameObject* panel = ui.engine.CreateObject("Panel", &canvas->gameObject());
    // The canvas is 1080x1920 units here: its centre (540, 960) plus 240 up is (540, 1200), which
    // is pixel (270, 600).
    GameObject* object = ui.MakeRect(panel, "Button", Vector2(0.5f), Vector2(0.5f),
                                     Vector2(0.0f, 240.0f), Vector2(400.0f, 200.0f));
    Image* image = object->AddComponent<Image>();
    Button* button = object->AddComponent<Button>();
    int clicks = 0;

    Scene() {
        // The listener keeps the address of this Scene, so a Scene must not be copied or moved
        // once built.
        button->onClick.Add([this] { ++clicks; });
    }
};

struct HitCase {
    const char* name;
    std::function<void(Scene&)> arrange;
    Vector2 down;
    Vector2 up;
    int clicks;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

class ButtonHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(ButtonHits, ClicksOnlyWhenPressedAndReleasedOnAnInteractableButton) {
    const HitCase& c = GetParam();
    Scene scene;
    // Runs before the first frame, so the change is already in force when the finger goes down.
    c.arrange(scene);
    scene.ui.Tap(c.down, c.up);
    EXPECT_EQ(scene.clicks, c.clicks);
}

void Nothing(Scene&) {}

// After the first three cases every tap presses and releases at kInside, so the result depends
// only on what the case changed. The last function turns names into test names, so they must be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonHits,
    ::testing::Values(
        HitCase{"PressAndReleaseInside", Nothing, kInside, kInsideEdge, 1},
        HitCase{"ReleaseOutside", Nothing, kInside, kOutside, 0},
        HitCase{"PressOutside", Nothing, kOutside, kInside, 0},
        HitCase{"NotInteractable", [](Scene& s) { s.button->interactable = false; }, kInside,
                kInside, 0},
        HitCase{"ButtonComponentDisabled", [](Scene& s) { s.button->SetEnabled(false); }, kInside,
                kInside, 0},
        HitCase{"ParentInactive", [](Scene& s) { s.panel->SetActive(false); }, kInside, kInside, 0},
        HitCase{"GroupNotInteractable",
                [](Scene& s) { s.panel->AddComponent<CanvasGroup>()->interactable = false; },
                kInside, kInside, 0},
        HitCase{"GroupLetsTouchesThrough",
                [](Scene& s) { s.panel->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
                kInside, kInside, 0},
        HitCase{"TransparentGroupStillClickable",
                [](Scene& s) { s.panel->AddComponent<CanvasGroup>()->alpha = 0.0f; }, kInside,
                kInside, 1},
        HitCase{"CoveredByPanelDrawnAbove",
                [](Scene& s) {
                    // Created after the panel under the same canvas and filling it, so it is drawn
                    // later and lies over the button.
                    GameObject* cover = s.ui.engine.CreateObject("Cover", &s.canvas->gameObject());
                    cover->AddComponent<Image>();
                },
                kInside, kInside, 0},
        HitCase{"CoverThatIsNoTargetLetsThrough",
                [](Scene& s) {
                    GameObject* cover = s.ui.engine.CreateObject("Cover", &s.canvas->gameObject());
                    cover->AddComponent<Image>()->raycastTarget = false;
                },
                kInside, kInside, 1},
        HitCase{"LabelChildPressesItsButton",
                [](Scene& s) {
                    // With the button's own image out of the hit test, the touch can only land on
                    // the label and has to find the button through its parent.
                    s.image->raycastTarget = false;
                    GameObject* label = s.ui.engine.CreateObject("Label", s.object);
                    label->AddComponent<Text>()->raycastTarget = true;
                },
                kInside, kInside, 1},
        HitCase{"CanvasOnTopBlocks",
                [](Scene& s) {
                    Canvas* dialog = s.ui.MakeCanvas();
                    dialog->sortingOrder = 1;
                    dialog->gameObject().AddComponent<Image>();
                },
                kInside, kInside, 0},
        HitCase{"CanvasBelowDoesNotBlock",
                [](Scene& s) {
                    Canvas* back = s.ui.MakeCanvas();
                    // This canvas is the newer of the two, so the negative sortingOrder is what
                    // puts it behind.
                    back->sortingOrder = -1;
                    back->gameObject().AddComponent<Image>();
                },
                kInside, kInside, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonHitTest, HitTestFollowsTheCanvasScale) {
    // The same button on a 1080x1920 screen covers x 340..740 and y 1100..1300.
    UiFixture ui(1080, 1920);
    Canvas* canvas = ui.MakeCanvas();
    GameObject* object = ui.MakeRect(&canvas->gameObject(), "Button", Vector2(0.5f), Vector2(0.5f),
                                     Vector2(0.0f, 240.0f), Vector2(400.0f, 200.0f));
    object->AddComponent<Image>();
    int clicks = 0;
    object->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    // At scale 1 the point (270, 600), a hit on the half-size screen, lies left of x 340 and far
    // below y 1100.
    ui.Tap(kInside, kInside);
    EXPECT_EQ(clicks, 0);
    // Press and release five pixels inside opposite corners, so a wrong scale or offset would miss
    // at least one of them.
    ui.Tap(Vector2(735.0f, 1295.0f), Vector2(345.0f, 1105.0f));
    EXPECT_EQ(clicks, 1);
}

TEST(ButtonHitTest, TouchesThatBeganOverUiAreConsumedUntilTheyLift) {
    Scene scene;
    UiFixture& ui = scene.ui;
    // Two fingers go down in the same frame, one on the button and one beside it, so the claim has
    // to be kept per finger.
    ui.input.InjectTouch(3, kInside, true);
    ui.input.InjectTouch(4, kOutside, true);
    ui.engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(UiInput::IsTouchConsumed(3));
    EXPECT_FALSE(UiInput::IsTouchConsumed(4));
    EXPECT_TRUE(UiInput::IsPointerOverUi(kInside));
    EXPECT_FALSE(UiInput::IsPointerOverUi(kOutside));
    EXPECT_TRUE(scene.button->pressed());

    // Sliding off the button keeps the press consumed (and cancels the click).
    ui.input.InjectTouch(3, kOutside, true);
    ui.engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(UiInput::IsTouchConsumed(3));
    ui.input.InjectTouch(3, kOutside, false);
    ui.engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(UiInput::IsTouchConsumed(3));  // still reported, as Ended, this frame
    // One more frame drops the ended touch, and the claim goes with it.
    ui.engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(UiInput::IsTouchConsumed(3));
    EXPECT_FALSE(scene.button->pressed());
    EXPECT_EQ(scene.clicks, 0);
}

TEST(ButtonHitTest, LabelsDoNotCatchTouchesByDefault) {
    UiFixture ui(540, 960);
    Canvas* canvas = ui.MakeCanvas();
    // The text fills the canvas, so the probed screen centre lies within its rect; only the
    // default raycastTarget keeps it from counting as UI.
    canvas->gameObject().AddComponent<Text>()->text = "SCORE";
    ui.engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(UiInput::IsPointerOverUi(Vector2(270.0f, 480.0f)));
}

TEST(ButtonHitTest, CancelledTouchDoesNotClick) {
    Scene scene;
    scene.ui.input.InjectTouch(0, kInside, true);
    scene.ui.engine.Frame(1.0f / 60.0f);
    // The finger is still over the button, so treating the cancel as a normal lift would count a
    // click.
    scene.ui.input.CancelTouch(0);
    scene.ui.engine.Frame(1.0f / 60.0f);
    scene.ui.engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(scene.clicks, 0);
    EXPECT_FALSE(scene.button->pressed());
}

TEST(ButtonHitTest, ButtonDestroyedWhilePressedIsForgotten) {
    Scene scene;
    scene.ui.input.InjectTouch(0, kInside, true);
    scene.ui.engine.Frame(1.0f / 60.0f);
    scene.ui.engine.Destroy(scene.object);
    // The finger is still down here, so the UI system meets the destroyed button once while it is
    // held and again at the release.
    scene.ui.engine.Frame(1.0f / 60.0f);
    scene.ui.input.InjectTouch(0, kInside, false);
    scene.ui.engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(scene.clicks, 0);
}

TEST(ButtonHitTest, NoUiSystemMeansNoUiTouches) {
    Engine engine;
    EXPECT_FALSE(UiInput::IsPointerOverUi(Vector2(1.0f)));
    EXPECT_FALSE(UiInput::IsTouchConsumed(0));
}

}  // namespace
}  // namespace platform
