#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/FrameView.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/ShaderProgram.h"

namespace platform {

class TextureCache;
class MeshRenderer;

// Draws the frame's mesh renderers, sprites and world-space texts. Every renderer becomes one
// instance record; records sharing a mesh and texture are drawn with one instanced call, all
// from one instance buffer uploaded once per frame. Meshes are built once per parameter set.
// Opaque groups are drawn nearest first so hidden pixels are not shaded; shadow casters are
// split into those that stood still for a while and those that moved.
class MeshPass {
public:
    // A renderer whose transform stayed the same this many frames counts as still.
    static constexpr int kSettleFrames = 30;

    // Lights and shadow samples as the tier's profile asks.
    explicit MeshPass(const QualityProfile& profile);
    ~MeshPass();

    // Collects and uploads this frame's instances.
    void Gather(const FrameView& view, TextureCache& textures);
    // Names the set of still shadow casters: changes whenever one joins or leaves it.
    uint64_t stillSignature() const { return stillSignature_; }
    // The box around every shadow caster, still or moving.
    WorldBounds CasterBounds() const;
    void DrawStillCasters(const Matrix4& lightViewProjection);
    void DrawMovingCasters(const Matrix4& lightViewProjection);
    void DrawOpaque(const FrameView& view, const SceneLighting& lighting);
    void DrawTransparent(const FrameView& view, const SceneLighting& lighting);
    void DrawTexts(const FrameView& view, const SceneLighting& lighting);
    // The emission of emissive meshes, into the bound glow image.
    void DrawGlow(const FrameView& view);

    int drawCalls() const { return drawCalls_; }
    size_t meshCacheSize() const { return meshes_.size(); }

private:
    struct Item {
        const GpuMesh* mesh;
        GLuint texture;
        float depth;
        int order;
        MeshInstance instance;
    };
    struct Group {
        const GpuMesh* mesh;
        GLuint texture;
        size_t first;
        size_t count;
        float nearest;
    };
    struct Motion {
        Matrix4 model;
        int stillFrames;
    };
    struct Batch {
        std::vector<Item> items;
        std::vector<Group> groups;
    };

    // The mesh at the detail its size in an image `imageHeight` pixels high needs.
    const GpuMesh& MeshFor(const MeshRenderer& renderer, const FrameView& view,
                           const Matrix4& model, int imageHeight);
    void GatherMeshes(const FrameView& view, TextureCache& textures);
    void GatherSprites(const FrameView& view, TextureCache& textures);
    void GatherTexts(const FrameView& view, TextureCache& textures);
    bool Still(const MeshRenderer& renderer, const Matrix4& model);
    void Pack(Batch& batch);
    void Upload();
    void SetFrameUniforms(const FrameView& view, const SceneLighting& lighting, bool lit);
    void BindTexture(GLuint texture);
    // `meshProgram`: the mesh program is bound (else the glow program).
    void DrawGroups(const Batch& batch, bool meshProgram);
    void DrawCasters(const Batch& casters, const Matrix4& lightViewProjection);

    ShaderProgram program_;
    // Made when the first shadow is drawn: the tiers without shadows never need it.
    std::unique_ptr<ShaderProgram> depthProgram_;
    ShaderProgram glowProgram_;
    std::unordered_map<std::string, std::unique_ptr<GpuMesh>> meshes_;
    GpuMesh quadXY_;
    GpuMesh quadXZ_;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<MeshInstance> instances_;
    Batch opaque_;
    Batch transparent_;
    Batch texts_;
    Batch glow_;
    Batch stillCasters_;
    Batch movingCasters_;
    std::unordered_map<const MeshRenderer*, Motion> motion_;
    std::unordered_map<const MeshRenderer*, Motion> nextMotion_;
    uint64_t stillSignature_ = 0;
    int drawCalls_ = 0;
    GLuint white_ = 0;   // the texture cache's white texture, which the mesh program skips
    int textured_ = -1;  // the mesh program's uTextured (-1: not set since it was bound)
    struct Locations {
        GLint viewProj, shadowMatrix, shadowNormalOffset, texture, shadowMap, lit, viewDir;
        GLint skyAmbient, groundAmbient, dirCount, dirDirection, dirColor;
        GLint pointCount, pointPosRange, pointColor, shadowStrength, shadowTexel;
        GLint lightViewProj, movingShadowMap, glowViewProj, glowTexture, textured;
    } at_{};
};

}  // namespace platform
