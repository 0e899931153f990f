/*
 * Draws each frame into an offscreen target and then shows it in the window. BeginFrame comes
 * first, because it refreshes the window size and may lower the quality; Render then makes the
 * targets, draws the main camera's view, lays the 2D list over it and presents the result. The
 * profile fixes the sizes and features of the objects in Passes, and SetQuality rebuilds those
 * that depend on it. CaptureFrame reads the finished target back, so it has an image only after
 * Render.
 */
#include "platform/render/RenderSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/core/DrawList2D.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/image/PngFile.h"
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

// CPU time of the calling thread only: time spent blocked, or used by a driver's worker threads,
// is not counted.
double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

constexpr int kSweepInterval = 120;  // frames between drops of unused image textures

// Squaring approximates the step from display colour to linear light with a gamma of 2: a channel
// of 0.5 becomes 0.25.
Vector3 Linear(const Color& c) {
    return Vector3(c) * Vector3(c);
}

// The aspect comes from the size passed in, which must not have a zero height. The half extents
// are taken from orthographicSize whatever the projection: a size of 5 at 1920x1080 gives a half
// height of 5 and a half width of about 8.9.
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
            // The first caster goes to the front, so the cut below cannot drop it. With A and B
            // plain and C casting, enabled in that order, the list is C, A, B and B is left out.
            // Later casters queue as ordinary lights.
            if (light->shadows && !shadowCaster) {
                shadowCaster = light;
                directional.insert(directional.begin(), light);
            } else {
                directional.push_back(light);
            }
        } else if (lighting.pointCount < SceneLighting::kMaxPoint) {
            // Slots go in the order the lights were enabled; point lights beyond kMaxPoint are
            // left out, wherever they stand.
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
    // The names are matched anywhere in the driver's string, with case respected.
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software"}) {
        if (renderer.find(name) != std::string::npos)
            return true;
    }
    return false;
}

// The tier's settings with the options' explicit overrides.
QualityProfile Resolve(RenderQuality quality, const RenderOptions& options, bool software) {
    // An explicit option holds at every tier, so it also survives an automatic step down.
    QualityProfile profile = ProfileFor(quality, software);
    if (options.msaaSamples != RenderOptions::kAuto)
        profile.msaaSamples = options.msaaSamples;
    if (options.shadowMapSize != RenderOptions::kAuto)
        profile.shadowMapSize = options.shadowMapSize;
    return profile;
}

double TargetFrameSeconds() {
    // Without a positive target rate, 60 fps is the yardstick.
    const int rate = Time::targetFrameRate();
    return rate > 0 ? 1.0 / rate : 1.0 / 60.0;
}

// Null when the camera has no blur or when it is switched off.
const BlurEffect* ActiveBlur(const Camera& camera) {
    const BlurEffect* blur = camera.GetComponent<BlurEffect>();
    return blur && blur->isActiveAndEnabled() ? blur : nullptr;
}

}  // namespace

// The GL objects behind the system, owned here. Those held by pointer are replaced or dropped when
// the tier or the output size changes; a null shadowMap, resolved or composited means that step is
// skipped.
struct RenderSystem::Passes {
    TextureCache textures;
    std::unique_ptr<MeshPass> meshes;
    ParticlePass particles;
    PostProcess post;
    OverlayPass overlay;
    std::unique_ptr<ShadowMap> shadowMap;
    std::unique_ptr<RenderTarget>
        scene;  // the 3D pass, at the scene size (multisampled when asked)
    std::unique_ptr<RenderTarget> resolved;  // the multisampled scene as a texture
    // The scene with its glow (and blur) at the scene size, when that is not the output size.
    std::unique_ptr<RenderTarget> composited;
    std::unique_ptr<RenderTarget> final;  // the finished frame, at the output size
};

RenderSystem::RenderSystem(Window& window, RenderOptions options)
    : window_(window), options_(options) {
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // SetQuality reads software_ and fills passes_, so both must be set before it is called.
    software_ = SoftwareRenderer(renderer);
    passes_ = std::make_unique<Passes>();
    const int cores = UsableCores();
    SetQuality(options_.quality.value_or(ChooseQuality(software_, cores)));
    Log::Info(
        "RenderSystem() - {} ({}){}, {} cores, quality {}{}, anti-aliasing x{}, shadow map {}",
        renderer, reinterpret_cast<const char*>(glGetString(GL_VERSION)),
        software_ ? " software" : "", cores, RenderQualityName(quality_),
        options_.quality ? "" : " (automatic)", profile_.msaaSamples, profile_.shadowMapSize);
}

// Defined here, where Passes is a complete type and can be destroyed.
RenderSystem::~RenderSystem() = default;

// Rebuilds what depends on the tier. Dropping the final target alone is enough, since
// EnsureTargets looks only at that one and then remakes them all. Until the next Render,
// CaptureFrame has nothing to return.
void RenderSystem::SetQuality(RenderQuality quality) {
    quality_ = quality;
    profile_ = Resolve(quality, options_, software_);
    Passes& p = *passes_;
    p.meshes = std::make_unique<MeshPass>(profile_);
    p.textures.SetMipmapBlend(profile_.blendMipmaps);
    p.shadowMap =
        profile_.shadowMapSize > 0 ? std::make_unique<ShadowMap>(profile_.shadowMapSize) : nullptr;
    p.final.reset();  // the targets are made again at the new scene size
}

// Before the first Render there is no scene target, and the window's size stands in for it.
int RenderSystem::sceneWidth() const {
    return passes_->scene ? passes_->scene->width() : window_.drawableWidth();
}

int RenderSystem::sceneHeight() const {
    return passes_->scene ? passes_->scene->height() : window_.drawableHeight();
}

void RenderSystem::BeginFrame() {
    window_.RefreshSize();
    WatchFrameRate();
}

// A windowed run with the automatic tier steps down while the frames are too slow for the
// target frame rate (a headless run draws only the frames it is asked for: nothing to watch).
void RenderSystem::WatchFrameRate() {
    if (options_.quality || window_.headless())
        return;
    const auto now = std::chrono::steady_clock::now();
    const std::optional<std::chrono::steady_clock::time_point> last = lastFrameStart_;
    // Stored before the early return, so the first call only sets the starting point and the next
    // one has an interval to measure.
    lastFrameStart_ = now;
    if (!last || quality_ == RenderQuality::Low)
        return;
    const double seconds = std::chrono::duration<double>(now - *last).count();
    if (!governor_.Observe(seconds, TargetFrameSeconds()))
        return;
    const RenderQuality from = quality_;
    // One tier at a time: Observe has just restarted its window, so a further step needs another
    // 120 frames measured at the new tier.
    SetQuality(Lighter(quality_));
    Log::Info("RenderSystem - frames too slow for {} fps: quality lowered from {} to {}",
              Time::targetFrameRate(), RenderQualityName(from), RenderQualityName(quality_));
}

void RenderSystem::EnsureTargets(int width, int height) {
    // Only the output size is compared, so whatever else alters the targets must reset the final
    // one, as SetQuality does.
    if (passes_->final && passes_->final->width() == width && passes_->final->height() == height) {
        return;
    }
    const SceneSize scene = SceneSizeFor(width, height, profile_.maxScenePixels);
    // One sample is the same as no multisampling, so it needs no resolve target.
    const int samples = profile_.msaaSamples > 1 ? profile_.msaaSamples : 0;
    passes_->scene = std::make_unique<RenderTarget>(
        RenderTarget::Spec{scene.width, scene.height, 1, true, false, samples});
    passes_->resolved = samples ? std::make_unique<RenderTarget>(RenderTarget::Spec{
                                      scene.width, scene.height, 1, false, false, 0})
                                : nullptr;
    // A 1920x1080 output limited to 518400 pixels has a 960x540 scene and needs the extra target;
    // at equal sizes the glow is composited straight into the final one.
    const bool scaled = scene.width != width || scene.height != height;
    passes_->composited = scaled ? std::make_unique<RenderTarget>(RenderTarget::Spec{
                                       scene.width, scene.height, 1, false, false, 0})
                                 : nullptr;
    passes_->final =
        std::make_unique<RenderTarget>(RenderTarget::Spec{width, height, 1, false, false, 0});
}

// Measures itself twice: renderMilliseconds is wall time and submitMilliseconds this thread's CPU
// time. The GPU may still be working when it returns.
void RenderSystem::Render() {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMilliseconds();
    const int width = window_.drawableWidth();
    const int height = window_.drawableHeight();
    EnsureTargets(width, height);
    stats_ = RenderStats{};
    timer_.Begin(stats_.passMilliseconds);
    // Without a camera the frame is cleared to opaque black, and the interface is still drawn over
    // it.
    if (const Camera* camera = Camera::main()) {
        DrawScene(*camera);
    } else {
        passes_->final->Bind();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    passes_->final->Bind();
    passes_->overlay.Draw(ScreenDrawList(), width, height, passes_->textures);
    // Emptied once drawn, or the next frame would draw these items again.
    ScreenDrawList().Clear();
    // Added after DrawScene, which assigns drawCalls rather than adding to it.
    stats_.drawCalls += passes_->overlay.drawCalls();
    timer_.Mark(RenderPass::Overlay, stats_.passMilliseconds);
    Present(width, height);
    timer_.Mark(RenderPass::Present, stats_.passMilliseconds);
    if (++frames_ % kSweepInterval == 0)
        passes_->textures.Sweep();
    stats_.submitMilliseconds = ThreadCpuMilliseconds() - cpuStart;
    stats_.renderMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void RenderSystem::DrawScene(const Camera& camera) {
    Passes& p = *passes_;
    MeshPass& meshes = *p.meshes;
    const int sceneW = p.scene->width();
    const int sceneH = p.scene->height();
    const FrameView view = MakeView(camera, sceneW, sceneH);
    const Light* shadowCaster = nullptr;
    SceneLighting lighting = GatherLights(shadowCaster);
    const double prepareStart = ThreadCpuMilliseconds();
    // Gathered before the shadows, because DrawShadows asks the mesh pass for its casters, their
    // bounds and their signature.
    meshes.Gather(view, p.textures);
    p.particles.Gather(p.textures);
    stats_.prepareMilliseconds = ThreadCpuMilliseconds() - prepareStart;
    timer_.Mark(RenderPass::Prepare, stats_.passMilliseconds);

    // Set afresh each frame, since the transparent part below leaves blending on and depth testing
    // and culling off. Clockwise triangles count as front faces, the reverse of GL's default.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    if (shadowCaster && p.shadowMap)
        DrawShadows(*shadowCaster, lighting);
    timer_.Mark(RenderPass::Shadow, stats_.passMilliseconds);

    // Bound only now, because drawing the shadows binds the shadow map's own targets.
    p.scene->Bind();
    const Color& bg = camera.backgroundColor;
    const float clearColor[4] = {bg.r, bg.g, bg.b, 1.0f};
    glClearBufferfv(GL_COLOR, 0, clearColor);
    glClear(GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    meshes.DrawOpaque(view, lighting);
    timer_.Mark(RenderPass::Opaque, stats_.passMilliseconds);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the opaque depth but do not write their own,
    // so one cannot cut out another drawn after it. With culling off, both of their sides show.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    meshes.DrawTransparent(view, lighting);
    p.particles.Draw(view);
    // Texts skip the depth test, so they show even behind nearer surfaces.
    glDisable(GL_DEPTH_TEST);
    meshes.DrawTexts(view, lighting);
    // Must be on again before the next frame: glClear obeys the depth mask, and with writes off it
    // would leave the old depth in place.
    glDepthMask(GL_TRUE);
    // A multisampled target cannot be read as an ordinary texture, so its samples are merged
    // before Composite uses them.
    if (p.resolved)
        p.scene->ResolveInto(*p.resolved);
    timer_.Mark(RenderPass::Transparent, stats_.passMilliseconds);

    p.post.BeginGlow(sceneW, sceneH);
    meshes.DrawGlow(view);
    p.particles.DrawGlow(view);
    timer_.Mark(RenderPass::Glow, stats_.passMilliseconds);

    // Glow and blur at the scene size; then one filtered stretch to the output size.
    const RenderTarget& sceneImage = p.resolved ? *p.resolved : *p.scene;
    // With no separate composited target, the final one takes its place and the stretch below is
    // not needed.
    const RenderTarget& composited = p.composited ? *p.composited : *p.final;
    composited.Bind();
    p.post.Composite(sceneImage.color(0), sceneW, sceneH, lighting.glowStrength);
    // Blurred before the stretch, so a reduced scene size also reduces the pixels to blur.
    if (const BlurEffect* blur = ActiveBlur(camera))
        p.post.Blur(composited, *blur);
    if (p.composited) {
        p.final->Bind();
        p.post.Stretch(p.composited->color(0));
    }
    timer_.Mark(RenderPass::Composite, stats_.passMilliseconds);

    stats_.drawCalls = meshes.drawCalls() + p.particles.drawCalls();
    // Counts every enabled renderer, whether or not it was drawn.
    stats_.meshInstances = static_cast<int>(RenderList<MeshRenderer>::Items().size());
    stats_.particles = p.particles.particlesDrawn();
}

// The still casters are drawn only when they changed; the moving ones every frame.
void RenderSystem::DrawShadows(const Light& caster, SceneLighting& lighting) {
    Passes& p = *passes_;
    ShadowMap& map = *p.shadowMap;
    const Vector3 direction = caster.transform().forward();
    // Pushes the stored depth slightly away from the light, more on steep slopes, so that lit
    // surfaces do not shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    // Culling is off so that one-sided meshes cast a shadow whichever way they face the light.
    glDisable(GL_CULL_FACE);
    // The still map is kept until the light's direction or the signature of the still casters
    // calls for a new one.
    if (map.StillMapOutdated(direction, p.meshes->stillSignature())) {
        map.BeginStillMap(direction, p.meshes->CasterBounds(), p.meshes->stillSignature());
        p.meshes->DrawStillCasters(map.lightViewProjection());
    }
    map.BindMovingMap();
    // Cleared every frame, or the moving casters would leave shadows at their earlier places.
    glClear(GL_DEPTH_BUFFER_BIT);
    p.meshes->DrawMovingCasters(map.lightViewProjection());
    // The opaque pass that follows relies on the offset being off and culling on.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    map.Apply(lighting);
}

void RenderSystem::Present(int width, int height) {
    if (window_.headless())
        return;
    // Framebuffer 0 is the window itself; a headless run has returned by now, and its frame stays
    // in the final target.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    passes_->post.Stretch(passes_->final->color(0));
}

// Reads the final target back as RGBA rows, top row first. The image is empty when there is no
// such target: before the first Render, or after a change of quality until the next one.
ImageData RenderSystem::CaptureFrame() const {
    ImageData image;
    if (!passes_->final)
        return image;
    image.width = passes_->final->width();
    image.height = passes_->final->height();
    const size_t row = static_cast<size_t>(image.width) * 4;
    image.rgba.resize(row * static_cast<size_t>(image.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, passes_->final->framebuffer());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows follow each other without padding, as the size computed from row assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL gives the rows bottom up; turned over in place (a frame is megabytes).
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        // Swaps rows from the outside in; with a height of 5, rows 0 and 4 and then 1 and 3 change
        // places, and row 2 stays.
        std::swap_ranges(&image.rgba[static_cast<size_t>(top) * row],
                         &image.rgba[static_cast<size_t>(top) * row] + row,
                         &image.rgba[static_cast<size_t>(bottom) * row]);
    }
    // Makes the picture opaque whatever alpha the drawing left: bytes 3, 7, 11 and so on are the
    // alpha values.
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    return image;
}

bool RenderSystem::SaveScreenshot(const std::string& path) const {
    const ImageData image = CaptureFrame();
    if (image.rgba.empty()) {
        Log::Error("RenderSystem::SaveScreenshot() - no frame has been drawn yet");
        return false;
    }
    if (std::string error; !PngFile::Write(path, image, error)) {
        Log::Error("RenderSystem::SaveScreenshot() - cannot write \"{}\": {}", path, error);
        return false;
    }
    Log::Info("RenderSystem::SaveScreenshot() - wrote {}", path);
    return true;
}

// Blocks until the GL has carried out every command given so far, which Render does not wait for.
void RenderSystem::Finish() const {
    glFinish();
}

}  // namespace platform
