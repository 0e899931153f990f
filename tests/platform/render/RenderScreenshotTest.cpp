#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "platform/core/DrawList2D.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshPass.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Window.h"

using namespace platform;

namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;
constexpr float kFrame = 1.0f / 60.0f;

struct Pixel {
    int r, g, b;
};

// A small table under the orthographic camera: a red sphere on a grey box, lit from above,
// with two score texts. Rendered headless through the offscreen video driver.
class RenderScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = Window::CreateHeadless(kWidth, kHeight);
        renderer_ = std::make_unique<RenderSystem>(*window_);
        engine_.AddSystem(renderer_.get());

        GameObject* cameraObject = engine_.CreateObject("Camera");
        cameraObject->transform().SetPosition({0.0f, 30.0f, 0.0f});
        cameraObject->transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
        camera_ = cameraObject->AddComponent<Camera>();
        camera_->orthographicSize = 6.0f;
        camera_->backgroundColor = {0.1f, 0.1f, 0.3f, 1.0f};
        blur_ = cameraObject->AddComponent<BlurEffect>();
        blur_->SetEnabled(false);

        GameObject* sun = engine_.CreateObject("Sun");
        sun->transform().SetEulerAngles({55.0f, -30.0f, 0.0f});
        sun->AddComponent<Light>()->intensity = 1.1f;

        box_ = engine_.CreateObject("Box")->AddComponent<MeshRenderer>();
        box_->transform().SetPosition({0.0f, -0.5f, 0.0f});
        box_->size = {6.0f, 1.0f, 10.0f};
        box_->color = {0.6f, 0.6f, 0.6f, 1.0f};

        MeshRenderer* ball = engine_.CreateObject("Ball")->AddComponent<MeshRenderer>();
        ball->shape = MeshShape::Sphere;
        ball->radius = 1.5f;
        ball->segments = 32;
        ball->transform().SetPosition(kBall);
        ball->color = {0.9f, 0.1f, 0.1f, 1.0f};
        ball->smoothness = 0.7f;
    }

    void TearDown() override {
        engine_.RemoveSystem(renderer_.get());
        ScreenDrawList().Clear();
    }

    TextMesh* AddText(const char* name, const std::string& text, const char* font,
                      const Vector3& at) {
        GameObject* object = engine_.CreateObject(name);
        object->transform().SetPosition(at);
        auto* mesh = object->AddComponent<TextMesh>();
        mesh->text = text;
        mesh->font = font;
        mesh->fontSize = 48;
        mesh->characterSize = 1.4f;
        return mesh;
    }

    ImageData Draw(const char* screenshotName) {
        engine_.Frame(kFrame);
        const std::string path = ::testing::TempDir() + screenshotName;
        EXPECT_TRUE(renderer_->SaveScreenshot(path));
        return renderer_->CaptureFrame();
    }

    // The image pixel (top-left origin) a world point lands on.
    Pixel At(const ImageData& image, const Vector3& world) const {
        const Vector2 p = camera_->WorldToScreenPoint(world, kWidth, kHeight);
        return At(image, static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y));
    }
    // The box's top beside the ball, on the side away from the sun and on the sun's side.
    std::pair<Pixel, Pixel> ShadowedAndLit(const ImageData& image) const {
        const Vector3 towardsShadow = glm::normalize(Vector3(
            Engine::Current().Find("Sun")->transform().forward() * Vector3(1.0f, 0.0f, 1.0f)));
        return {At(image, kBall + towardsShadow * 2.2f - Vector3(0, 1.5f, 0)),
                At(image, kBall - towardsShadow * 2.2f - Vector3(0, 1.5f, 0))};
    }
    static Pixel At(const ImageData& image, int x, int y) {
        const uint8_t* px = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
        return {px[0], px[1], px[2]};
    }
    // Pixels of a world-space square around `centre` whose channels all exceed `level`.
    int BrightPixelsAround(const ImageData& image, const Vector3& centre, float half,
                           int level) const {
        const Vector2 a =
            camera_->WorldToScreenPoint(centre - Vector3(half, 0, half), kWidth, kHeight);
        const Vector2 b =
            camera_->WorldToScreenPoint(centre + Vector3(half, 0, half), kWidth, kHeight);
        int count = 0;
        for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
            for (int y = kHeight - static_cast<int>(b.y); y < kHeight - static_cast<int>(a.y);
                 ++y) {
                const Pixel p = At(image, x, y);
                if (p.r > level && p.g > level && p.b > level)
                    ++count;
            }
        }
        return count;
    }
    // The largest colour step between neighbours along the image row through a world point.
    int RowSharpness(const ImageData& image, const Vector3& world) const {
        const Vector2 p = camera_->WorldToScreenPoint(world, kWidth, kHeight);
        const int y = kHeight - 1 - static_cast<int>(p.y);
        int steepest = 0;
        for (int x = 1; x < kWidth; ++x) {
            const Pixel a = At(image, x - 1, y);
            const Pixel b = At(image, x, y);
            steepest =
                std::max(steepest, std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b));
        }
        return steepest;
    }

    static constexpr Vector3 kBall{0.0f, 1.5f, 1.5f};
    Engine engine_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderSystem> renderer_;
    Camera* camera_ = nullptr;
    BlurEffect* blur_ = nullptr;
    MeshRenderer* box_ = nullptr;
};

TEST_F(RenderScreenshot, DrawsTheSphereOnTheBoxOverTheBackground) {
    const ImageData image = Draw("render_scene.png");
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    const Pixel ball = At(image, kBall);
    EXPECT_GT(ball.r, 140);
    EXPECT_GT(ball.r, 2 * ball.g);
    EXPECT_GT(ball.r, 2 * ball.b);

    const Pixel box = At(image, {-2.0f, 0.0f, 4.0f});
    EXPECT_NEAR(box.r, box.g, 20);
    EXPECT_NEAR(box.g, box.b, 25);
    EXPECT_GT(box.g, 60);
    EXPECT_LT(box.g, 240);

    const Pixel background = At(image, {-3.3f, 0.0f, 0.0f});
    EXPECT_NEAR(background.r, 26, 12);
    EXPECT_NEAR(background.g, 26, 12);
    EXPECT_NEAR(background.b, 77, 15);
}

// Shadows are drawn from the medium tier up on a software rasteriser; the automatic tier of a
// machine with few cores is low, so these tests name their tier.
TEST_F(RenderScreenshot, SphereShadowDarkensTheBoxAwayFromTheLight) {
    renderer_->SetQuality(platform::RenderQuality::Medium);
    const ImageData image = Draw("render_shadow.png");
    // The sun shines down towards +z and -x... its shadow falls beside the ball on the far side.
    const auto [shadowed, lit] = ShadowedAndLit(image);
    EXPECT_LT(shadowed.g + 25, lit.g);
}

// The low tier lights at the vertices; with a shadow map (as on a phone's GPU) the shadow is
// still looked up per pixel, so it falls across the box's large flat top.
TEST_F(RenderScreenshot, VertexLitTierKeepsPerPixelShadows) {
    engine_.RemoveSystem(renderer_.get());
    RenderOptions options;
    options.quality = RenderQuality::Low;
    options.shadowMapSize = 1024;
    renderer_ = std::make_unique<RenderSystem>(*window_, options);
    engine_.AddSystem(renderer_.get());
    const ImageData image = Draw("render_shadow_vertex_lit.png");
    const auto [shadowed, lit] = ShadowedAndLit(image);
    EXPECT_LT(shadowed.g + 25, lit.g);
    const Pixel ball = At(image, kBall + Vector3(0.0f, 1.5f, 0.0f));
    EXPECT_GT(ball.r, 140);
    EXPECT_GT(ball.r, 2 * ball.g);
}

// Away from the world's origin, on the first frame (every caster still counts as moving) and
// once the casters have stood still long enough to be drawn into the still map.
TEST_F(RenderScreenshot, ShadowsHoldFromTheFirstFrameAndAfterTheCastersSettle) {
    renderer_->SetQuality(platform::RenderQuality::Medium);
    const Vector3 shift(14.0f, 0.0f, 10.0f);
    for (const char* name : {"Camera", "Box", "Ball"}) {
        Transform& t = Engine::Current().Find(name)->transform();
        t.SetPosition(t.position() + shift);
    }
    const Vector3 towardsShadow = glm::normalize(
        Vector3(Engine::Current().Find("Sun")->transform().forward() * Vector3(1.0f, 0.0f, 1.0f)));
    const Vector3 ground = kBall + shift - Vector3(0, 1.5f, 0);
    for (int frames : {1, MeshPass::kSettleFrames + 5}) {
        for (int i = 1; i < frames; ++i)
            engine_.Frame(kFrame);
        const ImageData image = Draw("render_shadow_settled.png");
        const Pixel shadowed = At(image, ground + towardsShadow * 2.2f);
        const Pixel lit = At(image, ground - towardsShadow * 2.2f);
        EXPECT_LT(shadowed.g + 25, lit.g) << "after " << frames << " frames";
    }
}

TEST_F(RenderScreenshot, DrawsEnglishAndJapaneseWorldTexts) {
    const Vector3 english{0.0f, 3.0f, -2.5f};
    const Vector3 japanese{0.0f, 3.0f, -4.2f};
    const Vector3 empty{-2.0f, 3.0f, 4.0f};
    AddText("Score", "Score 100", "EngFont", english);
    AddText("Best", "ベスト", "JpFont", japanese);
    const ImageData image = Draw("render_texts.png");
    EXPECT_GT(BrightPixelsAround(image, english, 0.5f, 215), 10);
    EXPECT_GT(BrightPixelsAround(image, japanese, 0.5f, 215), 10);
    EXPECT_EQ(BrightPixelsAround(image, empty, 0.5f, 215), 0);
}

TEST_F(RenderScreenshot, BlurSoftensTheSceneButNotTheScreenOverlay) {
    const ImageData sharp = Draw("render_sharp.png");
    blur_->SetEnabled(true);
    Quad2D quad;
    quad.min = {10.0f, 10.0f};
    quad.max = {60.0f, 40.0f};
    quad.color = {0.0f, 1.0f, 0.0f, 1.0f};
    ScreenDrawList().quads.push_back(quad);
    const ImageData blurred = Draw("render_blurred.png");
    EXPECT_TRUE(ScreenDrawList().quads.empty());

    EXPECT_LT(RowSharpness(blurred, kBall) * 3, RowSharpness(sharp, kBall));
    const Pixel ball = At(blurred, kBall);
    EXPECT_GT(ball.r, 2 * ball.g);
    for (const auto& [x, y] : {std::pair{11, 11}, std::pair{58, 38}, std::pair{35, 25}}) {
        const Pixel p = At(blurred, x, y);
        EXPECT_GT(p.g, 240) << x << "," << y;
        EXPECT_LT(p.r, 10);
    }
    EXPECT_LT(At(blurred, 63, 25).g, 200);  // the quad's edge stays crisp

    blur_->SetEnabled(false);
    const ImageData again = Draw("render_sharp_again.png");
    EXPECT_EQ(RowSharpness(again, kBall), RowSharpness(sharp, kBall));
}

// The low tier draws the 3D scene smaller and stretches it; the interface stays at the output
// size, pixel for pixel.
TEST_F(RenderScreenshot, LowTierDrawsTheSceneSmallerAndTheInterfaceAtFullSize) {
    constexpr int kOutWidth = 540;
    constexpr int kOutHeight = 960;
    engine_.RemoveSystem(renderer_.get());
    auto window = Window::CreateHeadless(kOutWidth, kOutHeight);
    RenderOptions options;
    options.quality = RenderQuality::Low;
    RenderSystem low(*window, options);
    engine_.AddSystem(&low);
    Quad2D quad;
    quad.min = {20.0f, 20.0f};
    quad.max = {121.0f, 61.0f};
    quad.color = {0.0f, 1.0f, 0.0f, 1.0f};
    ScreenDrawList().quads.push_back(quad);
    engine_.Frame(kFrame);
    const ImageData image = low.CaptureFrame();
    engine_.RemoveSystem(&low);

    EXPECT_EQ(low.quality(), RenderQuality::Low);
    EXPECT_LT(low.sceneWidth(), kOutWidth);
    EXPECT_LT(low.sceneHeight(), kOutHeight);
    EXPECT_NEAR(static_cast<float>(low.sceneWidth()) / low.sceneHeight(),
                static_cast<float>(kOutWidth) / kOutHeight, 0.01f);
    ASSERT_EQ(image.width, kOutWidth);
    ASSERT_EQ(image.height, kOutHeight);
    // The quad's last column and row are fully green, the next ones untouched.
    EXPECT_GT(At(image, 120, 40).g, 250);
    EXPECT_LT(At(image, 121, 40).g, 120);
    EXPECT_GT(At(image, 70, 60).g, 250);
    EXPECT_LT(At(image, 70, 61).g, 120);
    // The stretched scene still shows the ball where the camera puts it.
    const Vector2 p = camera_->WorldToScreenPoint(kBall, kOutWidth, kOutHeight);
    const Pixel ball = At(image, static_cast<int>(p.x), kOutHeight - 1 - static_cast<int>(p.y));
    EXPECT_GT(ball.r, 140);
    EXPECT_GT(ball.r, 2 * ball.g);
}

// The low tier reads the files' textures from one mipmap level: switching to it (and back)
// keeps every texture whole, so a textured surface shows its picture at each tier.
TEST_F(RenderScreenshot, TexturesStayWholeAcrossTierChanges) {
    const Vector3 probe{-2.0f, 0.0f, 4.0f};
    const Pixel plain = At(Draw("render_plain.png"), probe);
    box_->texture = "table/playfield.png";
    for (RenderQuality tier : {RenderQuality::Medium, RenderQuality::Low, RenderQuality::High}) {
        renderer_->SetQuality(tier);
        const Pixel textured = At(Draw("render_textured.png"), probe);
        EXPECT_GT(std::abs(textured.r - plain.r) + std::abs(textured.g - plain.g) +
                      std::abs(textured.b - plain.b),
                  30)
            << RenderQualityName(tier);
        EXPECT_GT(textured.r + textured.g + textured.b, 30) << RenderQualityName(tier);
    }
}

TEST_F(RenderScreenshot, MissingTextureFallsBackToThePlainColour) {
    const Pixel before = At(Draw("render_before.png"), {-2.0f, 0.0f, 4.0f});
    box_->texture = "textures/does-not-exist.png";
    const Pixel after = At(Draw("render_missing_texture.png"), {-2.0f, 0.0f, 4.0f});
    EXPECT_NEAR(after.r, before.r, 2);
    EXPECT_NEAR(after.g, before.g, 2);
    EXPECT_NEAR(after.b, before.b, 2);
}

TEST_F(RenderScreenshot, ScreenshotIsAPngFile) {
    Draw("render_file.png");
    std::ifstream file(::testing::TempDir() + "render_file.png", std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_FALSE(renderer_->SaveScreenshot("/nonexistent-folder/x.png"));
}

}  // namespace
