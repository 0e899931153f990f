/*
 * Keeps enabled cameras in a shared render list and derives matrices from the object's transform.
 * A world point passes through the view matrix, then the orthographic projection, then a mapping
 * to pixels.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/RenderList.h"

namespace platform {

void Camera::VisitFields(FieldVisitor& v) {
    v.Field("orthographicSize", orthographicSize);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
    v.Field("backgroundColor", backgroundColor);
}

void Camera::OnEnable() {
    RenderList<Camera>::Add(this);
}
void Camera::OnDisable() {
    RenderList<Camera>::Remove(this);
}
// Leaves the list here too, so a camera destroyed without OnDisable leaves no dangling pointer.
Camera::~Camera() {
    RenderList<Camera>::Remove(this);
}

Camera* Camera::main() {
    const auto& cameras = RenderList<Camera>::Items();
    return cameras.empty() ? nullptr : cameras.front();
}

Matrix4 Camera::ViewMatrix() const {
    const Quaternion rotation = transform().rotation();
    const Vector3 right = rotation * kRight;
    const Vector3 up = rotation * kUp;
    // Negated because view space looks down -z: a point 5 units ahead gets z = -5.
    const Vector3 back = -(rotation * kForward);
    const Vector3 eye = transform().position();
    Matrix4 view(1.0f);
    // Matrices are indexed by column first, so the axes fill the rows, which inverts the rotation.
    for (int i = 0; i < 3; ++i) {
        view[i][0] = right[i];
        view[i][1] = up[i];
        view[i][2] = back[i];
    }
    view[3][0] = -glm::dot(right, eye);
    view[3][1] = -glm::dot(up, eye);
    view[3][2] = -glm::dot(back, eye);
    return view;
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
    const float h = orthographicSize;
    const float w = h * aspect;
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
}

Vector2 Camera::WorldToScreenPoint(const Vector3& world, int screenWidth, int screenHeight) const {
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    const Vector4 clip = ProjectionMatrix(aspect) * ViewMatrix() * Vector4(world, 1.0f);
    // An orthographic projection leaves w at 1, so no divide is needed; clip x of -1 maps to 0 and
    // 1 to screenWidth.
    return {(clip.x * 0.5f + 0.5f) * static_cast<float>(screenWidth),
            (clip.y * 0.5f + 0.5f) * static_cast<float>(screenHeight)};
}

}  // namespace platform
