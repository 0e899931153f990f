#include "platform/render/RenderSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstring>
#include <ctime>

#include "platform/core/DrawList2D.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameView.h"
#include "platform/render/Light.h"
#include "platform/render/MeshPass.h"
#include "platform/render/OverlayPass.h"
#include "platform/render/ParticlePass.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/TextureCache.h"
#include "platform/render/Window.h"

namespace platform {
namespace {

double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

constexpr int kSweepInterval = 120;  // frames between drops of unused image textures

Vector3 Linear(const Color& c) {
    return Vector3(c) * Vector3(c);
}

FrameView MakeView(const Camera& camera, int width, int height) {
    FrameView view;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Quaternion rotation = camera.transform().rotation();
    view.view = camera.ViewMatrix();
    view.projection = camera.ProjectionMatrix(aspect);
    view.viewProjection = view.projection * view.view;
    view.eye = camera.transform().position();
    view.right = rotation * kRight;
    view.up = rotation * kUp;
    view.forward = rotation * kForward;
    view.halfHeight = camera.orthographicSize;
    view.halfWidth = camera.orthographicSize * aspect;
    view.nearPlane = camera.nearClipPlane;
    view.farPlane = camera.farClipPlane;
    view.width = width;
    view.height = height;
    return view;
}

// Collects ambient, up to two directional lights (a shadow caster first) and the point lights.
SceneLighting GatherLights(const Light*& shadowCaster) {
    SceneLighting lighting;
    // Kept for the whole run (never destroyed, so it outlives the render lists).
    static const RenderSettings* const defaults = new RenderSettings();
    const RenderSettings* settings = RenderSettings::active();
    const RenderSettings& s = settings ? *settings : *defaults;
    lighting.skyAmbient = Linear(s.ambientSkyColor);
    lighting.groundAmbient = Linear(s.ambientGroundColor);
    lighting.glowStrength = s.glowStrength;
    shadowCaster = nullptr;
    std::vector<const Light*> directional;
    for (const Light* light : RenderList<Light>::Items()) {
        const Vector3 color = Linear(light->color) * light->intensity;
        if (light->type == LightType::Directional) {
            if (light->shadows && !shadowCaster) {
                shadowCaster = light;
                directional.insert(directional.begin(), light);
            } else {
                directional.push_back(light);
            }
        } else if (lighting.pointCount < SceneLighting::kMaxPoint) {
            const int i = lighting.pointCount++;
            lighting.pointPositionRange[i] =
                Vector4(light->transform().position(), std::max(light->range, 1e-3f));
            lighting.pointColor[i] = color;
        }
    }
    for (const Light* light : directional) {
        if (lighting.directionalCount == SceneLighting::kMaxDirectional)
            break;
        const int i = lighting.directionalCount++;
        lighting.directionalDirection[i] = glm::normalize(light->transform().forward());
        lighting.directionalColor[i] = Linear(light->color) * light->intensity;
    }
    return lighting;
}

bool SoftwareRenderer(const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software"}) {
        if (renderer.find(name) != std::string::npos)
            return true;
    }
    return false;
}

RenderOptions Resolve(RenderOptions options, bool software) {
    if (options.msaaSamples == RenderOptions::kAuto)
        options.msaaSamples = software ? 0 : 4;
    if (options.shadowMapSize == RenderOptions::kAuto) {
        options.shadowMapSize = software ? 1024 : 2048;
    }
    return options;
}

const BlurEffect* ActiveBlur(const Camera& camera) {
    const BlurEffect* blur = camera.GetComponent<BlurEffect>();
    return blur && blur->isActiveAndEnabled() ? blur : nullptr;
}

}  // namespace

struct RenderSystem::Passes {
    TextureCache textures;
    MeshPass meshes;
    ParticlePass particles;
    PostProcess post;
    OverlayPass overlay;
    std::unique_ptr<ShadowMap> shadowMap;
    std::unique_ptr<RenderTarget> scene;     // rendered into (multisampled when asked)
    std::unique_ptr<RenderTarget> resolved;  // scene colour and glow as textures
    std::unique_ptr<RenderTarget> final;     // the finished frame
};

RenderSystem::RenderSystem(Window& window, RenderOptions options) : window_(window) {
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = SoftwareRenderer(renderer);
    options_ = Resolve(options, software);
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        Log::Warning("RenderSystem() - PNG loading unavailable: {}", IMG_GetError());
    }
    passes_ = std::make_unique<Passes>();
    if (options_.shadowMapSize > 0) {
        passes_->shadowMap = std::make_unique<ShadowMap>(options_.shadowMapSize);
    }
    Log::Info("RenderSystem() - {} ({}){}, anti-aliasing x{}, shadow map {}", renderer,
              reinterpret_cast<const char*>(glGetString(GL_VERSION)), software ? " software" : "",
              options_.msaaSamples, options_.shadowMapSize);
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::BeginFrame() {
    window_.RefreshSize();
}

void RenderSystem::EnsureTargets(int width, int height) {
    if (passes_->final && passes_->final->width() == width && passes_->final->height() == height) {
        return;
    }
    const bool msaa = options_.msaaSamples > 1;
    passes_->scene = std::make_unique<RenderTarget>(
        RenderTarget::Spec{width, height, 2, true, false, msaa ? options_.msaaSamples : 0});
    passes_->resolved =
        msaa ? std::make_unique<RenderTarget>(RenderTarget::Spec{width, height, 2, false, false, 0})
             : nullptr;
    passes_->final =
        std::make_unique<RenderTarget>(RenderTarget::Spec{width, height, 1, false, false, 0});
}

void RenderSystem::Render() {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMilliseconds();
    const int width = window_.drawableWidth();
    const int height = window_.drawableHeight();
    EnsureTargets(width, height);
    stats_ = RenderStats{};
    if (const Camera* camera = Camera::main()) {
        DrawScene(*camera, width, height);
    } else {
        passes_->final->Bind();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    passes_->final->Bind();
    passes_->overlay.Draw(ScreenDrawList(), width, height, passes_->textures);
    ScreenDrawList().Clear();
    stats_.drawCalls += passes_->overlay.drawCalls();
    Present(width, height);
    if (++frames_ % kSweepInterval == 0)
        passes_->textures.Sweep();
    stats_.submitMilliseconds = ThreadCpuMilliseconds() - cpuStart;
    stats_.renderMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void RenderSystem::DrawScene(const Camera& camera, int width, int height) {
    Passes& p = *passes_;
    const FrameView view = MakeView(camera, width, height);
    const Light* shadowCaster = nullptr;
    SceneLighting lighting = GatherLights(shadowCaster);
    const double prepareStart = ThreadCpuMilliseconds();
    p.meshes.Gather(view, p.textures);
    stats_.prepareMilliseconds = ThreadCpuMilliseconds() - prepareStart;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    if (shadowCaster && p.shadowMap) {
        p.shadowMap->Fit(view, shadowCaster->transform().forward(), lighting);
        p.shadowMap->Bind();
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glDisable(GL_CULL_FACE);
        p.meshes.DrawShadowCasters(lighting);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
    }

    p.scene->Bind();
    const Color& bg = camera.backgroundColor;
    const float clearColor[4] = {bg.r, bg.g, bg.b, 1.0f};
    const float clearGlow[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glClearBufferfv(GL_COLOR, 0, clearColor);
    glClearBufferfv(GL_COLOR, 1, clearGlow);
    glClear(GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    p.meshes.DrawOpaque(view, lighting);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    p.meshes.DrawTransparent(view, lighting);
    p.particles.Draw(view, p.textures);
    glDisable(GL_DEPTH_TEST);
    p.meshes.DrawTexts(view, lighting);
    glDepthMask(GL_TRUE);

    const RenderTarget& sceneImage = p.resolved ? *p.resolved : *p.scene;
    if (p.resolved)
        p.scene->ResolveInto(*p.resolved);
    p.final->Bind();
    p.post.Composite(sceneImage.color(0), sceneImage.color(1), width, height,
                     lighting.glowStrength);
    if (const BlurEffect* blur = ActiveBlur(camera))
        p.post.Blur(*p.final, *blur);

    stats_.drawCalls = p.meshes.drawCalls() + p.particles.drawCalls();
    stats_.meshInstances = static_cast<int>(RenderList<MeshRenderer>::Items().size());
    stats_.particles = p.particles.particlesDrawn();
}

void RenderSystem::Present(int width, int height) {
    if (window_.headless())
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, passes_->final->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ImageData RenderSystem::CaptureFrame() const {
    ImageData image;
    if (!passes_->final)
        return image;
    image.width = passes_->final->width();
    image.height = passes_->final->height();
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(image.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, passes_->final->framebuffer());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&image.rgba[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(image.height - 1 - y) * row], row);
    }
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    return image;
}

bool RenderSystem::SaveScreenshot(const std::string& path) const {
    ImageData image = CaptureFrame();
    if (image.rgba.empty()) {
        Log::Error("RenderSystem::SaveScreenshot() - no frame has been drawn yet");
        return false;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        Log::Error("RenderSystem::SaveScreenshot() - {}", SDL_GetError());
        return false;
    }
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) {
        Log::Error("RenderSystem::SaveScreenshot() - cannot write \"{}\": {}", path,
                   IMG_GetError());
        return false;
    }
    Log::Info("RenderSystem::SaveScreenshot() - wrote {}", path);
    return true;
}

void RenderSystem::Finish() const {
    glFinish();
}

}  // namespace platform
