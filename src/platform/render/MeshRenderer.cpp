/*
 * Keeps the component in the shared render list while it is enabled, and turns its shape fields
 * into mesh parameters and a cache key.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderList.h"

namespace platform {

void MeshRenderer::VisitFields(FieldVisitor& v) {
    v.Field("shape", shape);
    v.Field("size", size);
    v.Field("radius", radius);
    v.Field("height", height);
    v.Field("tubeRadius", tubeRadius);
    v.Field("segments", segments);
    v.Field("outline", outline);
    v.Field("color", color);
    v.Field("emission", emission);
    v.Field("texture", texture);
    v.Field("alphaBlend", alphaBlend);
    v.Field("smoothness", smoothness);
}

void MeshRenderer::OnEnable() {
    RenderList<MeshRenderer>::Add(this);
}
void MeshRenderer::OnDisable() {
    RenderList<MeshRenderer>::Remove(this);
}
// Covers destruction without a preceding OnDisable, which would leave a dangling pointer in the
// list.
MeshRenderer::~MeshRenderer() {
    RenderList<MeshRenderer>::Remove(this);
}

MeshParams MeshRenderer::Params(int drawSegments) const {
    MeshParams p;
    p.shape = shape;
    p.size = size;
    p.radius = radius;
    p.height = height;
    p.tubeRadius = tubeRadius;
    p.segments = drawSegments;
    p.outline = outline;
    return p;
}

// Remembers only the last parameters, so alternating between 24 and 12 segments rebuilds the key
// on each call. The returned reference changes with the next rebuild. Colour, texture and other
// material fields are left out because they do not affect the mesh.
const std::string& MeshRenderer::MeshKey(int drawSegments) const {
    const bool same = !key_.empty() && keyParams_.shape == shape && keyParams_.size == size &&
                      keyParams_.radius == radius && keyParams_.height == height &&
                      keyParams_.tubeRadius == tubeRadius && keyParams_.segments == drawSegments &&
                      keyParams_.outline == outline;
    if (!same) {
        keyParams_ = Params(drawSegments);
        key_ = keyParams_.Key();
    }
    return key_;
}

}  // namespace platform
