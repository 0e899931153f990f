/*
 * Keeps the component in RenderList while it is enabled; the destructor removes it too, so that
 * the list keeps no pointer to one destroyed without OnDisable.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/render/RenderList.h"

namespace platform {

void SpriteRenderer::VisitFields(FieldVisitor& v) {
    v.Field("sprite", sprite);
    v.Field("color", color);
    v.Field("size", size);
    v.Field("sortingOrder", sortingOrder);
}

void SpriteRenderer::OnEnable() {
    RenderList<SpriteRenderer>::Add(this);
}
void SpriteRenderer::OnDisable() {
    RenderList<SpriteRenderer>::Remove(this);
}
SpriteRenderer::~SpriteRenderer() {
    RenderList<SpriteRenderer>::Remove(this);
}

}  // namespace platform
