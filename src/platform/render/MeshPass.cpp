/*
 * Turns the listed mesh renderers, sprites and texts into sorted batches of instance records, then
 * draws those batches with instanced calls. Gather comes first in a frame: it fills the batches,
 * sorts them, packs all records into one array and uploads it. The draw methods and CasterBounds
 * only read what Gather left behind. A group holds a range of the shared array, so it stays valid
 * until the next Gather. An opaque emissive mesh appears in three batches: opaque, glow and one of
 * the two caster batches.
 */
#include "platform/render/MeshPass.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/MeshGenerator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderList.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TextureCache.h"

namespace platform {
namespace {

// SetFrameUniforms leaves this unit active, because BindTexture and DrawGroups bind to whatever
// unit is active.
constexpr GLint kTextureUnit = 0;
constexpr GLint kShadowUnit = 1;
constexpr GLint kMovingShadowUnit = 2;

std::string Defines(const QualityProfile& profile) {
    // No shadow map means no taps. Otherwise only 4 is taken as it stands, and another count, such
    // as 2, becomes 1.
    const int taps = profile.shadowMapSize <= 0 ? 0 : profile.shadowTaps == 4 ? 4 : 1;
    std::string defines = "#define SHADOW_TAPS " + std::to_string(taps) + "\n";
    // Per-vertex lighting takes precedence: the point light setting is looked at only when the
    // rest is lit per pixel.
    if (profile.lightingPerVertex) {
        defines += "#define LIGHTING_PER_VERTEX 1\n";
    } else if (!profile.pointLightsPerPixel) {
        defines += "#define POINT_LIGHTS_PER_VERTEX 1\n";
    }
    return defines;
}

// The glow program's vertices carry the emission alone.
constexpr const char* kGlowDefines = "#define SHADOW_TAPS 0\n#define GLOW_VERTEX 1\n";

// The shared lighting source goes in front, so the body can use what it declares.
std::string WithLighting(const char* body) {
    return std::string(ShaderSources::kMeshLighting) + body;
}

// Alpha is ignored: the default emission is black with alpha 1 and must not count as glowing.
bool Emissive(const Color& emission) {
    return emission.r > 0.0f || emission.g > 0.0f || emission.b > 0.0f;
}

// The result depends on the order of the calls as well as on the pointers. It is built from
// addresses, so it means nothing outside the running process.
uint64_t Mix(uint64_t hash, const void* pointer) {
    return (hash ^ reinterpret_cast<uintptr_t>(pointer)) * 1099511628211ull;
}

// Puts items with equal mesh and texture next to each other, which Pack needs to merge them. The
// order of the addresses themselves has no meaning.
auto ByMesh = [](const auto& a, const auto& b) {
    return a.mesh != b.mesh ? a.mesh < b.mesh : a.texture < b.texture;
};

MeshInstance MakeInstance(const Matrix4& model, const Color& color, const Color& emission,
                          float smoothness) {
    MeshInstance instance;
    instance.model = model;
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scale: a scale of
    // (2, 1, 1) multiplies a normal's x by 0.5, where the model matrix would double it.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    instance.normal0 = Vector4(normal[0], 0.0f);
    instance.normal1 = Vector4(normal[1], 0.0f);
    instance.normal2 = Vector4(normal[2], 0.0f);
    instance.color = color;
    // The alpha of the emission is dropped and its slot carries the smoothness.
    instance.emission = Vector4(Vector3(emission), smoothness);
    return instance;
}

// Measured along the view direction to the model's origin, not as a straight distance to the eye.
// It is negative for an origin behind the eye.
float Depth(const FrameView& view, const Matrix4& model) {
    return glm::dot(Vector3(model[3]) - view.eye, view.forward);
}

// Where the object sits on a text picture, as an offset of the picture's centre in its own
// size units: a left-aligned text starts at the object.
Vector2 AnchorOffset(TextAlignH h, TextAlignV v) {
    // Left and Upper give (0.5, -0.5): the centre moves half a width right and half a height down,
    // which puts the top-left corner on the object.
    const float x = h == TextAlignH::Left ? 0.5f : h == TextAlignH::Right ? -0.5f : 0.0f;
    const float y = v == TextAlignV::Upper ? -0.5f : v == TextAlignV::Lower ? 0.5f : 0.0f;
    return {x, y};
}

// Round shapes that are small in an image `imageHeight` pixels high get fewer segments: a third
// of the requested count below 16 pixels across, half below 48, never fewer than 8.
int LevelOfDetail(const MeshRenderer& r, const FrameView& view, const Matrix4& model,
                  int imageHeight) {
    // Segments do not shape these two by size on screen, so the count passes through and their
    // cache key stays the same at any size.
    if (r.shape == MeshShape::Box || r.shape == MeshShape::Extrude)
        return r.segments;
    // The largest axis scale decides, so an object stretched along one axis keeps the detail that
    // axis needs.
    const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                  glm::length(Vector3(model[2]))});
    const float extent =
        r.shape == MeshShape::Torus ? r.radius + r.tubeRadius : std::max(r.radius, r.height * 0.5f);
    // The image shows 2 * halfHeight world units from top to bottom, and distance plays no part.
    // With extent 0.5, scale 1, halfHeight 20 and 1080 pixels this gives 27 pixels, so 24 segments
    // become 12.
    const float pixels =
        2.0f * extent * scale / (2.0f * view.halfHeight) * static_cast<float>(imageHeight);
    const int wanted = pixels < 16.0f   ? r.segments / 3
                       : pixels < 48.0f ? r.segments / 2
                                        : r.segments;
    // The floor of 8 must not raise a smaller request: 12 segments at a third give 4 and are
    // lifted to 8, but a renderer that asks for 6 keeps 6.
    return std::min(r.segments, std::max(wanted, 8));
}

}  // namespace

// Needs a current GL context. Uniform locations are looked up once here, except that of the depth
// program, which DrawCasters looks up when it creates the program.
MeshPass::MeshPass(const QualityProfile& profile)
    : program_("mesh", WithLighting(ShaderSources::kMeshVertex),
               WithLighting(ShaderSources::kMeshFragment), Defines(profile)),
      glowProgram_("glow", WithLighting(ShaderSources::kMeshVertex), ShaderSources::kGlowFragment,
                   kGlowDefines),
      quadXY_(MeshGenerator::QuadXY()),
      quadXZ_(MeshGenerator::QuadXZ()) {
    glGenBuffers(1, &instanceBuffer_);
    at_.viewProj = program_.Uniform("uViewProj");
    at_.shadowMatrix = program_.Uniform("uShadowMatrix");
    at_.shadowNormalOffset = program_.Uniform("uShadowNormalOffset");
    at_.texture = program_.Uniform("uTexture");
    at_.textured = program_.Uniform("uTextured");
    at_.shadowMap = program_.Uniform("uShadowMap");
    at_.lit = program_.Uniform("uLit");
    at_.viewDir = program_.Uniform("uViewDir");
    at_.skyAmbient = program_.Uniform("uSkyAmbient");
    at_.groundAmbient = program_.Uniform("uGroundAmbient");
    at_.dirCount = program_.Uniform("uDirCount");
    at_.dirDirection = program_.Uniform("uDirDirection");
    at_.dirColor = program_.Uniform("uDirColor");
    at_.pointCount = program_.Uniform("uPointCount");
    at_.pointPosRange = program_.Uniform("uPointPosRange");
    at_.pointColor = program_.Uniform("uPointColor");
    at_.shadowStrength = program_.Uniform("uShadowStrength");
    at_.shadowTexel = program_.Uniform("uShadowTexel");
    at_.movingShadowMap = program_.Uniform("uMovingShadowMap");
    at_.glowViewProj = glowProgram_.Uniform("uViewProj");
    at_.glowTexture = glowProgram_.Uniform("uTexture");
}

MeshPass::~MeshPass() {
    glDeleteBuffers(1, &instanceBuffer_);
}

// Builds a mesh on the first request for its key and returns the stored one afterwards. Entries
// stay until the pass is destroyed, and each mesh sits behind its own pointer, so the addresses
// kept in items survive a rehash of the map.
const GpuMesh& MeshPass::MeshFor(const MeshRenderer& renderer, const FrameView& view,
                                 const Matrix4& model, int imageHeight) {
    const int segments = LevelOfDetail(renderer, view, model, imageHeight);
    // The reference points into the renderer and a later MeshKey call can overwrite it. It is used
    // up here before that happens, and the map stores its own copy.
    const std::string& key = renderer.MeshKey(segments);
    auto found = meshes_.find(key);
    if (found != meshes_.end())
        return *found->second;
    auto mesh = std::make_unique<GpuMesh>(MeshGenerator::Build(renderer.Params(segments)));
    return *meshes_.emplace(key, std::move(mesh)).first->second;
}

// The order of the steps matters: items are sorted before Pack, which merges only neighbours, and
// Upload follows once all batches are packed.
void MeshPass::Gather(const FrameView& view, TextureCache& textures) {
    white_ = textures.white();
    for (Batch* batch :
         {&opaque_, &transparent_, &texts_, &glow_, &stillCasters_, &movingCasters_}) {
        batch->items.clear();
    }
    GatherMeshes(view, textures);
    GatherSprites(view, textures);
    GatherTexts(view, textures);
    // The sorting order decides first, then the greater depth. Order 0 at depth 3 comes before
    // order 0 at depth 2, and order 1 at depth 9 comes after both.
    auto backToFront = [](const Item& a, const Item& b) {
        return a.order != b.order ? a.order < b.order : a.depth > b.depth;
    };
    for (Batch* batch : {&opaque_, &glow_, &stillCasters_, &movingCasters_})
        std::sort(batch->items.begin(), batch->items.end(), ByMesh);
    // A stable sort keeps items of equal order and depth in the order they were gathered, so they
    // do not swap places between frames.
    std::stable_sort(transparent_.items.begin(), transparent_.items.end(), backToFront);
    std::stable_sort(texts_.items.begin(), texts_.items.end(), backToFront);
    // Cleared once for all batches, not in Pack, because the first index of a group counts from
    // the start of the shared array.
    instances_.clear();
    for (Batch* batch :
         {&opaque_, &transparent_, &texts_, &glow_, &stillCasters_, &movingCasters_}) {
        // Packing fixes the place of each record. Groups can be reordered afterwards because they
        // carry their own range.
        Pack(*batch);
    }
    // Nearest first: the depth test then skips the shading of what lies behind.
    std::sort(opaque_.groups.begin(), opaque_.groups.end(),
              [](const Group& a, const Group& b) { return a.nearest < b.nearest; });
    Upload();
}

// Counts consecutive gathers with an exactly equal matrix. A renderer seen for the first time, or
// one that moved, starts at 0, so one that never moves counts as still from its 31st gather. The
// cap keeps the counter from growing further.
bool MeshPass::Still(const MeshRenderer& renderer, const Matrix4& model) {
    auto previous = motion_.find(&renderer);
    int stillFrames = 0;
    if (previous != motion_.end() && previous->second.model == model)
        stillFrames = std::min(previous->second.stillFrames + 1, kSettleFrames);
    // Written to the next map rather than the current one, so a renderer that is not asked about
    // this frame loses its history and must settle again.
    nextMotion_[&renderer] = {model, stillFrames};
    return stillFrames >= kSettleFrames;
}

void MeshPass::GatherMeshes(const FrameView& view, TextureCache& textures) {
    nextMotion_.clear();
    // Restarted every frame, so the same still casters met in the same order give the same
    // signature.
    stillSignature_ = 14695981039346656037ull;
    for (MeshRenderer* r : RenderList<MeshRenderer>::Items()) {
        const Matrix4 model = r->transform().localToWorldMatrix();
        Item item{&MeshFor(*r, view, model, view.height), textures.ForPath(r->texture),
                  Depth(view, model), 0, MakeInstance(model, r->color, r->emission, r->smoothness)};
        // Either the blend flag or an alpha below 1 makes a mesh transparent.
        const bool opaque = !r->alphaBlend && r->color.a >= 1.0f;
        (opaque ? opaque_ : transparent_).items.push_back(item);
        // The glow item comes on top of the surface item, for transparent meshes too.
        if (Emissive(r->emission)) {
            // The glow image is blurred at a fraction of the scene's size: the mesh's detail
            // follows that size (the vertex work, on the drawing thread, is most of its cost).
            Item glow = item;
            glow.mesh = &MeshFor(*r, view, model, view.height / PostProcess::kGlowDivisor);
            glow_.items.push_back(glow);
        }
        // Transparent meshes cast no shadow, and their motion is not tracked.
        if (!opaque)
            continue;
        Item caster = item;
        // Shadow drawing binds no texture. Clearing it lets casters that differ only in texture
        // share one group.
        caster.texture = 0;
        if (Still(*r, model)) {
            // The mesh is mixed in with the renderer, so a still object that switches to another
            // level of detail or shape also changes the signature.
            stillSignature_ = Mix(Mix(stillSignature_, r), item.mesh);
            stillCasters_.items.push_back(caster);
        } else {
            movingCasters_.items.push_back(caster);
        }
    }
    // The swap drops renderers that were not recorded this frame, and the old map is cleared at
    // the start of the next gather.
    motion_.swap(nextMotion_);
}

void MeshPass::GatherSprites(const FrameView& view, TextureCache& textures) {
    for (SpriteRenderer* s : RenderList<SpriteRenderer>::Items()) {
        // The quad lies in the x-z plane, so the sprite's height scales z.
        const Matrix4 model =
            glm::scale(s->transform().localToWorldMatrix(), Vector3(s->size.x, 1.0f, s->size.y));
        // An image set directly wins over the sprite path.
        const GLuint texture = s->image ? textures.ForImage(s->image) : textures.ForPath(s->sprite);
        // Sprites share the batch with transparent meshes, which have order 0: a negative sorting
        // order draws before them and a positive one after. DrawTransparent recognises sprites by
        // this quad's address.
        transparent_.items.push_back({&quadXZ_, texture, Depth(view, model), s->sortingOrder,
                                      MakeInstance(model, s->color, Color(0.0f), 0.0f)});
    }
}

void MeshPass::GatherTexts(const FrameView& view, TextureCache& textures) {
    for (TextMesh* t : RenderList<TextMesh>::Items()) {
        // Skipping a font size of 0 or less also protects the division below.
        if (t->text.empty() || t->fontSize <= 0)
            continue;
        const ImagePtr& image = t->Image();
        // World units per picture pixel: with font size 50 and character size 1 the unit is 0.02,
        // so a 200 by 50 picture becomes 4 by 1 units.
        const float unit = t->characterSize / static_cast<float>(t->fontSize);
        const Vector2 size(static_cast<float>(image->width) * unit,
                           static_cast<float>(image->height) * unit);
        const Transform& tr = t->transform();
        // The camera's axes become the quad's axes. Its front looks along local -z, which then
        // points back at the viewer.
        const Quaternion rotation =
            t->faceCamera ? glm::quat_cast(glm::mat3(view.right, view.up, view.forward))
                          : tr.rotation();
        const Vector2 offset = AnchorOffset(t->alignment, t->anchor);
        Matrix4 model = glm::translate(Matrix4(1.0f), tr.position()) * glm::mat4_cast(rotation);
        model = glm::scale(model, tr.lossyScale());
        // The offset goes in before the scale by size, so it is multiplied by the size here: a 4
        // by 1 text anchored upper left moves by (2, -0.5). It also means that the depth below is
        // that of the picture's centre, not of the object.
        model = glm::translate(model, Vector3(offset * size, 0.0f));
        model = glm::scale(model, Vector3(size, 1.0f));
        texts_.items.push_back({&quadXY_, textures.ForImage(image), Depth(view, model), 0,
                                MakeInstance(model, Color(1.0f), Color(0.0f), 0.0f)});
    }
}

// Appends the batch's records to the shared array and opens a group whenever mesh or texture
// differs from the item before. The item order is kept, so textures A, A, B, A on one mesh give
// three groups of 2, 1 and 1 records.
void MeshPass::Pack(Batch& batch) {
    batch.groups.clear();
    for (const Item& item : batch.items) {
        if (batch.groups.empty() || batch.groups.back().mesh != item.mesh ||
            batch.groups.back().texture != item.texture) {
            // The first index is read before the record is pushed, so it is the index that record
            // gets.
            batch.groups.push_back({item.mesh, item.texture, instances_.size(), 0, item.depth});
        }
        instances_.push_back(item.instance);
        Group& group = batch.groups.back();
        ++group.count;
        group.nearest = std::min(group.nearest, item.depth);
    }
}

// Storage is reallocated only when the records no longer fit, at twice the need and at least 256:
// 300 records reserve room for 600. It does not shrink.
void MeshPass::Upload() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = instances_.size() * sizeof(MeshInstance);
    if (instances_.size() > instanceCapacity_) {
        instanceCapacity_ = std::max<size_t>(instances_.size() * 2, 256);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(MeshInstance)), nullptr,
                     GL_STREAM_DRAW);
    }
    // An empty frame has nothing to copy, and its batches have no groups to draw.
    if (bytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
    // Reset here, so the count covers all draw methods called since the last Gather.
    drawCalls_ = 0;
}

// Transforms the eight corners of each mesh's local box, since a rotated box has its extremes at
// corners other than the local minimum and maximum. The result encloses the mesh but can be larger
// than its exact extent.
WorldBounds MeshPass::CasterBounds() const {
    WorldBounds bounds;
    for (const Batch* casters : {&stillCasters_, &movingCasters_}) {
        for (const Item& item : casters->items) {
            const Vector3& low = item.mesh->boundsMin();
            const Vector3& high = item.mesh->boundsMax();
            // Bits 0, 1 and 2 choose the high side of x, y and z: corner 5 is high x, low y, high
            // z.
            for (int corner = 0; corner < 8; ++corner) {
                const Vector4 local((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                                    (corner & 4) ? high.z : low.z, 1.0f);
                bounds.Add(Vector3(item.instance.model * local));
            }
        }
    }
    return bounds;
}

// Draws into the framebuffer, viewport and depth state that the caller has set; none of them is
// touched here.
void MeshPass::DrawCasters(const Batch& casters, const Matrix4& lightViewProjection) {
    if (!depthProgram_) {
        depthProgram_ = std::make_unique<ShaderProgram>("depth", ShaderSources::kDepthVertex,
                                                        ShaderSources::kDepthFragment);
        at_.lightViewProj = depthProgram_->Uniform("uLightViewProj");
    }
    depthProgram_->Use();
    glUniformMatrix4fv(at_.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    for (const Group& g : casters.groups) {
        g.mesh->DrawInstanced(instanceBuffer_, g.first, g.count);
        ++drawCalls_;
    }
}

void MeshPass::DrawStillCasters(const Matrix4& lightViewProjection) {
    DrawCasters(stillCasters_, lightViewProjection);
}

void MeshPass::DrawMovingCasters(const Matrix4& lightViewProjection) {
    DrawCasters(movingCasters_, lightViewProjection);
}

void MeshPass::DrawGlow(const FrameView& view) {
    glowProgram_.Use();
    glUniformMatrix4fv(at_.glowViewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform1i(at_.glowTexture, kTextureUnit);
    // Textures go to the active unit, so the texture unit must be active when this is called.
    DrawGroups(glow_, false);
}

// Binds the mesh program and must run before its groups are drawn. Unlit drawing returns early and
// leaves the lighting values and shadow textures as they were.
void MeshPass::SetFrameUniforms(const FrameView& view, const SceneLighting& lighting, bool lit) {
    program_.Use();
    // Forces the next BindTexture to send uTextured, whatever was sent before.
    textured_ = -1;
    glUniformMatrix4fv(at_.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform1i(at_.lit, lit ? 1 : 0);
    glUniform1i(at_.texture, kTextureUnit);
    glUniform1i(at_.shadowMap, kShadowUnit);
    glUniform1i(at_.movingShadowMap, kMovingShadowUnit);
    if (!lit)
        return;
    glUniformMatrix4fv(at_.shadowMatrix, 1, GL_FALSE, glm::value_ptr(lighting.shadowMatrix));
    glUniform1f(at_.shadowNormalOffset, lighting.shadowNormalOffset);
    glUniform3fv(at_.viewDir, 1, glm::value_ptr(view.forward));
    glUniform3fv(at_.skyAmbient, 1, glm::value_ptr(lighting.skyAmbient));
    glUniform3fv(at_.groundAmbient, 1, glm::value_ptr(lighting.groundAmbient));
    glUniform1i(at_.dirCount, lighting.directionalCount);
    // The full arrays are sent whatever the count, so they must hold the maximum number of
    // entries.
    glUniform3fv(at_.dirDirection, SceneLighting::kMaxDirectional,
                 glm::value_ptr(lighting.directionalDirection[0]));
    glUniform3fv(at_.dirColor, SceneLighting::kMaxDirectional,
                 glm::value_ptr(lighting.directionalColor[0]));
    glUniform1i(at_.pointCount, lighting.pointCount);
    glUniform4fv(at_.pointPosRange, SceneLighting::kMaxPoint,
                 glm::value_ptr(lighting.pointPositionRange[0]));
    glUniform3fv(at_.pointColor, SceneLighting::kMaxPoint, glm::value_ptr(lighting.pointColor[0]));
    // Strength 0 switches shadows off by value, with no other shader program needed.
    glUniform1f(at_.shadowStrength, lighting.shadows ? 0.75f : 0.0f);
    glUniform2f(at_.shadowTexel, lighting.shadowTexel, lighting.shadowTexel);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, lighting.shadowMap);
    glActiveTexture(GL_TEXTURE0 + kMovingShadowUnit);
    glBindTexture(GL_TEXTURE_2D, lighting.movingShadowMap);
    // Makes the texture unit active again. Without this, BindTexture would replace the moving
    // shadow map.
    glActiveTexture(GL_TEXTURE0 + kTextureUnit);
}

// Binds a group's texture for the mesh program, which skips reading the white one.
void MeshPass::BindTexture(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    const int textured = texture != white_ ? 1 : 0;
    // The uniform is sent only when it changes between groups.
    if (textured != textured_)
        glUniform1i(at_.textured, textured);
    textured_ = textured;
}

void MeshPass::DrawGroups(const Batch& batch, bool meshProgram) {
    for (const Group& g : batch.groups) {
        // BindTexture sets a uniform of the mesh program, so it must not run while the glow
        // program is bound.
        if (meshProgram) {
            BindTexture(g.texture);
        } else {
            glBindTexture(GL_TEXTURE_2D, g.texture);
        }
        g.mesh->DrawInstanced(instanceBuffer_, g.first, g.count);
        ++drawCalls_;
    }
}

void MeshPass::DrawOpaque(const FrameView& view, const SceneLighting& lighting) {
    SetFrameUniforms(view, lighting, true);
    DrawGroups(opaque_, true);
}

void MeshPass::DrawTransparent(const FrameView& view, const SceneLighting& lighting) {
    // Lit meshes and unlit sprites share the back-to-front order, so the lighting switch
    // follows the group.
    int lit = -1;
    for (const Group& g : transparent_.groups) {
        // Only sprites use this quad in the transparent batch, so its address tells them from
        // meshes.
        const int groupLit = g.mesh == &quadXZ_ ? 0 : 1;
        // A switch sends all frame uniforms again, so sprites and meshes that alternate in depth
        // cost more than long runs of one kind. Starting at -1 makes the first group always set
        // them.
        if (groupLit != lit)
            SetFrameUniforms(view, lighting, groupLit == 1);
        lit = groupLit;
        BindTexture(g.texture);
        g.mesh->DrawInstanced(instanceBuffer_, g.first, g.count);
        ++drawCalls_;
    }
}

void MeshPass::DrawTexts(const FrameView& view, const SceneLighting& lighting) {
    SetFrameUniforms(view, lighting, false);
    DrawGroups(texts_, true);
}

}  // namespace platform
