#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// An orthographic camera looking along its object's forward (+z), with +y up on screen.
// The main camera is the first enabled one.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;  // half the visible height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.05f, 0.06f, 0.1f, 1.0f};

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

    static Camera* main();

    // World to camera space (right-handed, looking down -z as OpenGL expects).
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix(float aspect) const;
    // World point to screen pixels (origin bottom-left) for a screen of the given size.
    Vector2 WorldToScreenPoint(const Vector3& world, int screenWidth, int screenHeight) const;
};

}  // namespace platform
