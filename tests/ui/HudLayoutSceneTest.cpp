/*
 * Checks, on several screen sizes, that interface panels stay clear of the table's scoring targets
 * and that the ready screen's buttons stay clear of each other. Target colliders are turned into
 * world-space corners, projected through the main camera to a screen rectangle, and compared with
 * the rectangles the interface layout reports. Because the projection uses the camera as it
 * stands, each test has to let the camera settle before measuring. The language override set by
 * one test is process-wide and is cleared on teardown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TableRun.h"
#include "game/IngameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/device/Device.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/text/TextRasterizer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/CameraContorl.h"
#include "ui/IngameUIManager.h"

using platform::UiRect;
using platform::Vector2;
using platform::Vector3;
using STATE = IngameState::STATE;

namespace {

// The test parameter: a screen size in pixels.
struct ScreenSize {
    int width;
    int height;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter as 720x1280
// instead of raw bytes.
void PrintTo(const ScreenSize& size, std::ostream* os) {
    *os << size.width << "x" << size.height;
}

// The real "Ingame" scene on a screen of the size under test, with the interface laid out as
// drawn.
class HudLayoutSceneTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        ASSERT_EQ(run.Load(), "");
        manager = run.manager;
    }
    void TearDown() override { platform::Device::SetLanguageOverride(std::nullopt); }
    void Seconds(float seconds) { run.Seconds(seconds); }

    // Members are built before SetUp runs, so the screen already has the tested size when the
    // scene loads. The engine reference below binds into this object and must stay declared after
    // it.
    TableRun run{{.width = GetParam().width, .height = GetParam().height}};
    platform::Engine& engine = run.engine;
    IngameManager* manager = nullptr;
};

// A table element's extent in world space: its collider's box, or a box around its sphere or
// cylinder.
struct Extent {
    // Names the target in failure traces.
    std::string path;
    // Eight world-space corners, kept as points rather than a minimum and maximum so that a
    // rotated element keeps its shape until it is projected.
    std::vector<Vector3> corners;
    Vector3 centre{0.0f};
};

// Works out half sizes in the collider's own space, then sends each corner through the transform,
// which applies the object's position, rotation and scale.
Extent ExtentOf(const platform::Collider& collider, const std::string& path) {
    const platform::Transform& tr = collider.transform();
    // A collider that is none of the three kinds below keeps this value, a box two local units on
    // a side.
    Vector3 half(1.0f);
    if (const auto* box = dynamic_cast<const platform::BoxCollider*>(&collider)) {
        half = box->size() * 0.5f;
    } else if (const auto* sphere = dynamic_cast<const platform::SphereCollider*>(&collider)) {
        half = Vector3(sphere->radius());
    } else if (const auto* cylinder = dynamic_cast<const platform::CylinderCollider*>(&collider)) {
        half = Vector3(cylinder->radius());
        // The radius holds across the cylinder and half the height along its axis: radius 2,
        // height 6 and direction 1 give (2, 3, 2).
        half[cylinder->direction()] = cylinder->height() * 0.5f;
    }
    Extent extent{path, {}, tr.TransformPoint(collider.center())};
    for (int i = 0; i < 8; ++i) {
        // Each of the three low bits of i picks the sign of one axis, so 0 to 7 visits every
        // corner once; i = 5 gives (+1, -1, +1).
        const Vector3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        extent.corners.push_back(tr.TransformPoint(collider.center() + sign * half));
    }
    return extent;
}

// Every active collider of the table's scoring elements (targets, lanes, kickers, mouths).
void CollectTargets(platform::GameObject& object, const std::string& path,
                    std::vector<Extent>& out) {
    // Nothing below an inactive object is active in the hierarchy, so the whole branch can be
    // dropped here.
    if (!object.activeInHierarchy())
        return;
    if (const auto* collider = object.GetComponent<platform::Collider>())
        out.push_back(ExtentOf(*collider, path));
    for (int i = 0; i < object.transform().childCount(); ++i) {
        platform::GameObject& child = object.transform().GetChild(i)->gameObject();
        CollectTargets(child, path + "/" + child.name, out);
    }
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: x ranges 0-100
// and 100-200 fail on 100 < 100.
bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Returns the bounding rectangle of the projected corners, which can be larger than the drawn
// shape but errs towards reporting an overlap. A main camera must exist, since the pointer is used
// unchecked.
UiRect OnScreen(const Extent& extent) {
    const platform::Camera* camera = platform::Camera::main();
    const int w = platform::Screen::width();
    const int h = platform::Screen::height();
    // Starts inside out, so the first corner replaces both limits.
    UiRect rect{Vector2(1e9f), Vector2(-1e9f)};
    for (const Vector3& corner : extent.corners) {
        const Vector2 p = camera->WorldToScreenPoint(corner, w, h);
        rect.min = glm::min(rect.min, p);
        rect.max = glm::max(rect.max, p);
    }
    return rect;
}

// Coordinates are cut to whole pixels, so an overlap of less than a pixel may read as touching
// edges in the message.
std::string Describe(const UiRect& r) {
    return "[" + std::to_string(static_cast<int>(r.min.x)) + "," +
           std::to_string(static_cast<int>(r.min.y)) + " - " +
           std::to_string(static_cast<int>(r.max.x)) + "," +
           std::to_string(static_cast<int>(r.max.y)) + "]";
}

// Adds a started game, the table's target extents and the HUD panels to the loaded scene.
class HudCoverage : public HudLayoutSceneTest {
protected:
    void SetUp() override {
        // GoogleTest calls just the most derived SetUp, so the scene has to be loaded from here.
        HudLayoutSceneTest::SetUp();
        // The extents are snapshots taken before play starts; a target that moves later is still
        // tested where it stood at this point.
        for (const char* root : {"/TableTargets", "/TableBounce"}) {
            platform::GameObject* object = engine.FindByPath(root);
            ASSERT_NE(object, nullptr) << root;
            CollectTargets(*object, root, targets);
        }
        // Without this floor, a table whose targets were not found would pass the loops below
        // without checking anything.
        ASSERT_GT(targets.size(), 20u);
        run.StartGame();
        ASSERT_EQ(manager->StateCtrl->CurrState(), STATE::PLAY);
        face = dynamic_cast<IngameUIManager*>(manager->UIManager.get());
        // Three of the panels are reached as the direct parent of an element they hold, so putting
        // another object between them would change what is measured.
        hud = {&face->ScoreText->transform().parent()->gameObject(),
               &face->InHighScoreText->transform().parent()->gameObject(),
               &face->LifeIcon.front()->transform().parent()->gameObject(), face->OPIcon.get()};
    }

    // The HUD panels that a target's screen rect runs into; "" when it is clear of all.
    std::string CoveredBy(const UiRect& target) const {
        std::string covering;
        for (const platform::GameObject* panel : hud) {
            const auto rect = platform::UiLayout::ScreenRectOf(*panel);
            // A panel for which the layout gives no rectangle cannot cover anything and is passed
            // over.
            if (rect && Overlap(*rect, target))
                covering += " " + panel->name + " " + Describe(*rect);
        }
        return covering;
    }

    std::vector<Extent> targets;
    IngameUIManager* face = nullptr;
    std::vector<const platform::GameObject*> hud;
};

// Wherever the ball is at a target, the camera frames the table so that no HUD panel covers
// that target on the screen.
TEST_P(HudCoverage, TheTargetTheBallIsAtIsClearOfTheHud) {
    Ball* ball = manager->BallCtrl->CurrentBallList().front().get();
    // Kinematic, so gravity does not carry the ball away from where the loop places it.
    ball->Rig->SetKinematic(true, false);
    CameraContorl* camera = manager->CamCtrl.get();
    // Grouped by framing, so the camera glides once per framing.
    const float top = camera->TopMargin;
    // False sorts before true, so targets with z below top come first, ordered by x, and the
    // others follow, again by x.
    std::stable_sort(targets.begin(), targets.end(), [top](const Extent& a, const Extent& b) {
        return std::make_pair(a.centre.z >= top, a.centre.x) <
               std::make_pair(b.centre.z >= top, b.centre.x);
    });
    for (const Extent& target : targets) {
        SCOPED_TRACE(target.path);
        // High above the target: the camera follows it, nothing on the table touches it.
        ball->transform().SetPosition(Vector3(target.centre.x, 40.0f, target.centre.z));
        // Read before the frame that lets the camera react, so that a change of framing can be
        // noticed and given half a second to finish its glide.
        const auto framing = camera->CurrBallFollow();
        engine.Frame(TableRun::kFrame);
        if (camera->CurrBallFollow() != framing)
            Seconds(0.5f);
        const UiRect rect = OnScreen(target);
        EXPECT_EQ(CoveredBy(rect), "") << "target on screen at " << Describe(rect);
    }
}

// Several balls: the camera holds the wide framing; no target on the screen is under the HUD.
TEST_P(HudCoverage, TheMultiBallFramingKeepsEveryTargetClearOfTheHud) {
    manager->BallCtrl->CreateExBall();
    Seconds(0.5f);
    ASSERT_TRUE(manager->CamCtrl->MultiBall());
    const platform::UiRect screen{Vector2(0.0f), Vector2(GetParam().width, GetParam().height)};
    for (const Extent& target : targets) {
        SCOPED_TRACE(target.path);
        const UiRect rect = OnScreen(target);
        // Targets wholly off the screen are skipped, while one cut by its edge is still checked.
        if (!Overlap(rect, screen))
            continue;
        EXPECT_EQ(CoveredBy(rect), "") << "target on screen at " << Describe(rect);
    }
}

// The ready screen's bottom row with the points service on and points to send: no button
// lies over another (a tap on one must not press its neighbour), and the mode label is one line
// that fits its button in both languages.
TEST_P(HudLayoutSceneTest, ReadyScreenButtonsAreApartAndTheModeLabelIsOneLine) {
    for (auto language : {platform::SystemLanguage::English, platform::SystemLanguage::Japanese}) {
        SCOPED_TRACE(static_cast<int>(language));
        platform::Device::SetLanguageOverride(language);
        // Loaded again after the override is set, so that the labels are made in the language
        // under test. The manager is then taken from Current(), because the fixture's field dates
        // from the first load.
        ASSERT_EQ(engine.LoadSceneNow("Ingame"), "");
        auto* face = dynamic_cast<IngameUIManager*>(IngameManager::Current()->UIManager.get());
        engine.Frame(TableRun::kFrame);
        for (const auto& object : face->ZubekaObj)
            object->SetActive(true);
        face->SendZPBtn->SetActive(true);
        engine.Frame(TableRun::kFrame);
        platform::GameObject* mode = &face->ModeSwapText->transform().parent()->gameObject();
        std::vector<const platform::GameObject*> buttons{mode, face->SendZPBtn.get()};
        for (const auto& object : face->ZubekaObj)
            buttons.push_back(object.get());
        // Starting j after i compares each pair once and never a button with itself; four buttons
        // would give six comparisons.
        for (size_t i = 0; i < buttons.size(); ++i) {
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const auto a = platform::UiLayout::ScreenRectOf(*buttons[i]);
                const auto b = platform::UiLayout::ScreenRectOf(*buttons[j]);
                ASSERT_TRUE(a && b);
                EXPECT_FALSE(Overlap(*a, *b))
                    << buttons[i]->name << " " << Describe(*a) << " overlaps " << buttons[j]->name
                    << " " << Describe(*b);
            }
        }
        const platform::Text& label = *face->ModeSwapText;
        EXPECT_EQ(label.text.find('\n'), std::string::npos) << label.text;
        // Used below without a check, since the pair loop has already asserted a rectangle for
        // this button.
        const auto button = platform::UiLayout::ScreenRectOf(*mode);
        const float scale = face->GetComponent<platform::Canvas>()->scaleFactor();
        // Measured at the canvas scale, so the text size is comparable with the button's screen
        // rectangle.
        const Vector2 size =
            platform::TextRasterizer::Measure(label.StyleAt(scale, 0.0f), label.text);
        EXPECT_LT(size.x, button->size().x) << label.text << " is wider than its button";
        EXPECT_LT(size.y, button->size().y) << label.text << " is taller than its button";
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, hence a plain form such
// as 540x960.
std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// The phone sizes of the 9:16 reference, taller phones and tablets.
const auto kSizes = ::testing::Values(
    ScreenSize{540, 960}, ScreenSize{720, 1280}, ScreenSize{1080, 1920}, ScreenSize{720, 1600},
    ScreenSize{1080, 2340}, ScreenSize{1200, 1920}, ScreenSize{1536, 2048});
// Tests belong to the fixture they name, so each fixture needs its own instantiation; the base
// fixture's test is not repeated for the derived one.
INSTANTIATE_TEST_SUITE_P(Sizes, HudCoverage, kSizes, SizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, HudLayoutSceneTest, kSizes, SizeName);

}  // namespace
