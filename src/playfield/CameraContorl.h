#pragma once

#include "platform/anim/EasingCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class BlurEffect;
class Camera;
}  // namespace platform
class Ball;

// Moves the orthographic game camera looking down on the table. During play it watches the
// single ball every physics step and glides to the framing of the zone the ball enters (left,
// centre or right; lower or top part); with several balls it glides to a wider multi-ball framing
// and zooms out, and back when one ball is left. It shakes the camera by tilting it about its x
// axis, and reports the zoom factor the mini board scales itself by.
class CameraContorl : public platform::Component {
public:
    enum class FOLLOW {
        CENTER = 0,
        LEFT = 1,
        RIGHT = 2,
        LEFT_TOP = 3,
        RIGHT_TOP = 4,
        CENTER_TOP = 5,
    };

    // A shake lasts this long after its first wait, kicking about every kShakeInterval seconds;
    // each kick is kShakeDecay times the previous one.
    static constexpr float kShakeStartDelay = 0.1f;
    static constexpr float kShakeTime = 0.5f;
    static constexpr float kShakeInterval = 0.04f;
    static constexpr float kShakeDecay = 0.8f;

    platform::EasingCurve CurveMove = platform::EasingCurve::EaseInOut();
    float CamMoveDelay = 0.5f;
    float LeftRightMargin = 15.0f;
    float TopMargin = 70.0f;
    platform::Vector3 StartPosition{0.0f};
    platform::Vector3 StartAngle{0.0f};
    float ShakeVal = 2.0f;
    float StartCamSize = 5.0f;
    platform::Vector3 MultiCamPosition{0.0f};
    float MultiCamSize = 5.0f;
    platform::Ref<platform::BlurEffect> BlurEffect;

    void VisitFields(platform::FieldVisitor& v) override;
    void FixedUpdate() override;

    // Start of every game: the start pose and the side and top offsets of the zone framings.
    void Initialize(float lMax, float rMax, float tMax);
    // New ball after a lost life: back to the start pose, following the first listed ball.
    void SetContinue();
    // Following stops while `on` is set.
    void Pause(bool on);
    void GameOverCamera();
    void ShakeCamera();
    void CheckCameraMode(int _ballCount);
    // The current zoom relative to the single-ball zoom.
    float GetMiniBoardSize() const;
    void ForceResetCamSize();
    void ResetCamera();

    FOLLOW CurrBallFollow() const { return currBallFollow; }
    bool UpdateNow() const { return updateNow; }
    bool MultiBall() const { return multiBall; }
    // The camera's orthographic size; StartCamSize while there is no camera.
    float Zoom() const;

private:
    void FollowBallSlowCam();
    void FollowFirstBall();
    void PlaceAtStart();
    void StopFollow();
    void SetZoom(float size);
    platform::Camera* Cam() const;

    platform::Sequence Shake();
    platform::Sequence MoveCam(platform::Vector3 dst);
    platform::Sequence MoveMultiModeCam();
    platform::Sequence ResetCamSize();

    bool updateNow = false;
    float leftMax = 0.0f;
    float rightMax = 0.0f;
    float topMax = 0.0f;
    bool multiBall = false;
    platform::Ref<Ball> ball;
    mutable platform::Ref<platform::Camera> cam;
    platform::Sequence followCor;
    FOLLOW currBallFollow = FOLLOW::CENTER;
};
