#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/FrameView.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/ShaderProgram.h"

namespace platform {

class TextureCache;
class MeshRenderer;

// Draws the frame's mesh renderers, sprites and world-space texts. Every renderer becomes one
// instance record; records sharing a mesh and texture are drawn with one instanced call, all
// from one instance buffer uploaded once per frame. Meshes are built once per parameter set.
class MeshPass {
public:
    MeshPass();
    ~MeshPass();

    // Collects and uploads this frame's instances.
    void Gather(const FrameView& view, TextureCache& textures);
    void DrawShadowCasters(const SceneLighting& lighting);
    void DrawOpaque(const FrameView& view, const SceneLighting& lighting);
    void DrawTransparent(const FrameView& view, const SceneLighting& lighting);
    void DrawTexts(const FrameView& view, const SceneLighting& lighting);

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
    };
    struct Batch {
        std::vector<Item> items;
        std::vector<Group> groups;
    };

    const GpuMesh& MeshFor(const MeshRenderer& renderer, const FrameView& view,
                           const Matrix4& model);
    void GatherMeshes(const FrameView& view, TextureCache& textures);
    void GatherSprites(const FrameView& view, TextureCache& textures);
    void GatherTexts(const FrameView& view, TextureCache& textures);
    void Pack(Batch& batch);
    void Upload();
    void SetFrameUniforms(const FrameView& view, const SceneLighting& lighting, bool lit);
    void DrawGroups(const Batch& batch);

    ShaderProgram program_;
    ShaderProgram depthProgram_;
    std::unordered_map<std::string, std::unique_ptr<GpuMesh>> meshes_;
    GpuMesh quadXY_;
    GpuMesh quadXZ_;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<MeshInstance> instances_;
    Batch opaque_;
    Batch transparent_;
    Batch texts_;
    int drawCalls_ = 0;
    struct Locations {
        GLint viewProj, shadowMatrix, shadowNormalOffset, texture, shadowMap, lit, viewDir;
        GLint skyAmbient, groundAmbient, dirCount, dirDirection, dirColor;
        GLint pointCount, pointPosRange, pointColor, shadowStrength, shadowTexel;
        GLint lightViewProj;
    } at_{};
};

}  // namespace platform
