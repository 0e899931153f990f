#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/ComponentCatalog.h"
#include "game/Util.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"
#include "service/PelorinScene.h"

using namespace platform;

namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;
constexpr int kFrames = 20;
constexpr float kFrame = 1.0f / 60.0f;

// The real Ingame table with its interface, played for a few frames from the same seed and
// drawn once at the end at the given tier, through a desktop OpenGL or an OpenGL ES 3.0 context.
ImageData DrawIngame(bool gles, RenderQuality quality) {
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::DeleteAll();
    Util::SetEncryptBase();
    Random::InitState(3);
    WindowOptions w;
    w.width = kWidth;
    w.height = kHeight;
    w.gles = gles;
    auto window = Window::CreateHeadless(w);
    EXPECT_EQ(window->gles(), gles);
    RenderOptions options;
    options.quality = quality;
    RenderSystem renderer(*window, options);
    Engine engine;
    PhysicsSystem physics(PhysicsSettings::LoadProject());
    physics.Install(engine);
    ParticleSystem::SetGravity(physics.gravity());
    InputSystem input;
    UiSystem ui;
    engine.AddSystem(&input);
    engine.AddSystem(&ui);
    EXPECT_EQ(engine.LoadSceneNow("Ingame"), "");
    for (int i = 0; i + 1 < kFrames; ++i)
        engine.Frame(kFrame);
    engine.AddSystem(&renderer);
    engine.Frame(kFrame);
    ImageData image = renderer.CaptureFrame();
    engine.RemoveSystem(&renderer);
    for (GameObject* root : engine.RootObjects())
        engine.Destroy(root);
    engine.Frame(0.0f);
    return image;
}

class GlesPicture : public testing::TestWithParam<RenderQuality> {};

// The shaders are written once for both kinds of context: at every tier (each builds its own
// shader variant) the picture through OpenGL ES (as on a phone) matches the desktop one up to
// rounding.
TEST_P(GlesPicture, IngameThroughOpenGlEsMatchesDesktopGl) {
    RegisterAllComponents();
    PelorinScene::SkipAuthForThisRun(true);
    const ImageData desktop = DrawIngame(false, GetParam());
    const ImageData es = DrawIngame(true, GetParam());
    ASSERT_EQ(desktop.width, es.width);
    ASSERT_EQ(desktop.height, es.height);
    ASSERT_EQ(desktop.rgba.size(), es.rgba.size());
    long long total = 0;
    int far = 0;
    long long lit = 0;
    for (size_t i = 0; i < desktop.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            worst = std::max(worst, std::abs(desktop.rgba[i + c] - es.rgba[i + c]));
            lit += desktop.rgba[i + c];
        }
        total += worst;
        far += worst > 24 ? 1 : 0;
    }
    const double pixels = static_cast<double>(desktop.rgba.size() / 4);
    EXPECT_GT(lit / pixels, 30.0) << "the table was not drawn";
    EXPECT_LT(static_cast<double>(total) / pixels, 2.0);
    EXPECT_LT(far / pixels, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Tiers, GlesPicture,
                         testing::Values(RenderQuality::Low, RenderQuality::Medium,
                                         RenderQuality::High),
                         [](const testing::TestParamInfo<RenderQuality>& info) {
                             return std::string(RenderQualityName(info.param));
                         });

}  // namespace
