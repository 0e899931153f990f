/*
 * Drives the camera's position, zoom and tilt through sequences that advance once per frame. In
 * single-ball play FixedUpdate sorts the ball into a zone and starts a glide only when the zone
 * changes. CheckCameraMode switches between this and the multi-ball framing, with multiBall
 * suspending the zone check. followCor holds the current zone or multi-ball glide, so that
 * StopFollow can end it before another one writes the position. Initialize must supply the side
 * and top offsets before zone framings differ from the start pose.
 */
#include "playfield/CameraContorl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/TableHub.h"

using platform::NextFrame;
using platform::Sequence;
using platform::Vector3;

namespace {

BallControl* CurrentBallControl() {
    TableHub* manager = TableHub::Current();
    return manager ? manager->BallCtrl.get() : nullptr;
}

}  // namespace

void CameraContorl::VisitFields(platform::FieldVisitor& v) {
    v.Field("CurveMove", CurveMove);
    v.Field("CamMoveDelay", CamMoveDelay);
    v.Field("LeftRightMargin", LeftRightMargin);
    v.Field("TopMargin", TopMargin);
    v.Field("StartPosition", StartPosition);
    v.Field("StartAngle", StartAngle);
    v.Field("ShakeVal", ShakeVal);
    v.Field("StartCamSize", StartCamSize);
    v.Field("MultiCamPosition", MultiCamPosition);
    v.Field("MultiCamSize", MultiCamSize);
    v.Field("BlurEffect", BlurEffect);
}

platform::Camera* CameraContorl::Cam() const {
    // Looked up on first use, so zoom queries work even before Initialize has run.
    if (!cam)
        cam = GetComponent<platform::Camera>();
    return cam.get();
}

float CameraContorl::Zoom() const {
    const platform::Camera* camera = Cam();
    return camera ? camera->orthographicSize : StartCamSize;
}

void CameraContorl::SetZoom(float size) {
    if (platform::Camera* camera = Cam())
        camera->orthographicSize = size;
}

void CameraContorl::FollowFirstBall() {
    const BallControl* control = CurrentBallControl();
    // With an empty list the previously followed ball is kept.
    if (control && !control->CurrentBallList().empty())
        ball = control->CurrentBallList().front();
}

void CameraContorl::PlaceAtStart() {
    transform().SetPosition(StartPosition);
    transform().SetEulerAngles(StartAngle);
    currBallFollow = FOLLOW::CENTER;
}

void CameraContorl::StopFollow() {
    if (followCor.Valid())
        StopSequence(followCor);
}

void CameraContorl::Initialize(float lMax, float rMax, float tMax) {
    FollowFirstBall();
    cam = GetComponent<platform::Camera>();
    multiBall = false;
    PlaceAtStart();
    leftMax = lMax;
    rightMax = rMax;
    topMax = tMax;
    if (TableHub* manager = TableHub::Current()) {
        // One subscription per controller, however many games it initialises.
        manager->ObjectOff.RemoveOwner(this);
        manager->ObjectOff.Add(
            [self = platform::Ref<CameraContorl>(this)] {
                // The subscription may be called after the controller is gone, so the handler
                // holds a Ref and tests it.
                if (self)
                    self->ForceResetCamSize();
            },
            this);
    }
}

void CameraContorl::SetContinue() {
    FollowFirstBall();
    multiBall = false;
    PlaceAtStart();
    StopFollow();
    transform().SetPosition(StartPosition);
}

void CameraContorl::Pause(bool on) {
    // The flag starts out false and is set to true only here, so following begins with the first
    // Pause(false). A glide already running is not stopped by pausing.
    updateNow = !on;
}

void CameraContorl::GameOverCamera() {
    updateNow = false;
}

void CameraContorl::ResetCamera() {
    StopFollow();
    transform().SetPosition(StartPosition);
}

void CameraContorl::FixedUpdate() {
    if (updateNow && !multiBall)
        FollowBallSlowCam();
}

// Margins count as inside the outer zones. With margins of 15 and 70, a ball at x 20 and z 75 is
// in RIGHT_TOP, and the target is StartPosition moved by rightMax in x and topMax in z.
void CameraContorl::FollowBallSlowCam() {
    if (!ball)
        return;
    const Vector3 position = ball->transform().position();
    const bool top = position.z >= TopMargin;
    Vector3 target = StartPosition;
    FOLLOW zone = FOLLOW::CENTER;
    if (position.x >= LeftRightMargin) {
        target.x += rightMax;
        zone = top ? FOLLOW::RIGHT_TOP : FOLLOW::RIGHT;
    } else if (position.x <= -LeftRightMargin) {
        target.x += leftMax;
        zone = top ? FOLLOW::LEFT_TOP : FOLLOW::LEFT;
    } else {
        zone = top ? FOLLOW::CENTER_TOP : FOLLOW::CENTER;
    }
    if (top)
        target.z += topMax;
    if (zone == currBallFollow)
        return;
    StopFollow();
    followCor = StartSequence(MoveCam(target));
    currBallFollow = zone;
}

// Starts from wherever the camera is, so a glide cut short by a zone change continues without a
// jump. A CamMoveDelay of 0 skips the loop, and with it the division, and goes straight to dst.
Sequence CameraContorl::MoveCam(Vector3 dst) {
    const Vector3 origin = transform().position();
    float tick = 0.0f;
    while (tick < CamMoveDelay) {
        transform().SetPosition(glm::mix(origin, dst, CurveMove.Evaluate(tick / CamMoveDelay)));
        co_await NextFrame{};
        tick += platform::Time::deltaTime();
    }
    transform().SetPosition(dst);
}

void CameraContorl::CheckCameraMode(int _ballCount) {
    if (_ballCount <= 0)
        return;
    if (_ballCount == 1) {
        FollowFirstBall();
        StartSequence(ResetCamSize());
        multiBall = false;
        return;
    }
    // Going from two balls to three keeps the running glide instead of restarting it.
    if (multiBall)
        return;
    multiBall = true;
    StopFollow();
    followCor = StartSequence(MoveMultiModeCam());
    // The zone matches the start pose the camera will return to, so following later glides only if
    // the ball is outside the centre zone.
    currBallFollow = FOLLOW::CENTER;
}

Sequence CameraContorl::MoveMultiModeCam() {
    const Vector3 origin = transform().position();
    float tick = 0.0f;
    while (tick < CamMoveDelay) {
        const float blend = CurveMove.Evaluate(tick / CamMoveDelay);
        transform().SetPosition(glm::mix(origin, MultiCamPosition, blend));
        // Blends from the current zoom, not from a stored start, so the zoom runs ahead of the
        // position: from 5 towards 10, blends of 0.5 and 0.6 give 7.5 and then 9.
        SetZoom(glm::mix(Zoom(), MultiCamSize, blend));
        co_await NextFrame{};
        tick += platform::Time::deltaTime();
    }
    transform().SetPosition(MultiCamPosition);
    SetZoom(MultiCamSize);
}

Sequence CameraContorl::ResetCamSize() {
    float tick = 0.0f;
    while (tick < CamMoveDelay) {
        const float blend = CurveMove.Evaluate(tick / CamMoveDelay);
        transform().SetPosition(glm::mix(MultiCamPosition, StartPosition, blend));
        SetZoom(glm::mix(MultiCamSize, StartCamSize, blend));
        co_await NextFrame{};
        tick += platform::Time::deltaTime();
    }
    transform().SetPosition(StartPosition);
    SetZoom(StartCamSize);
}

void CameraContorl::ForceResetCamSize() {
    // The exact comparison works because a finished reset assigns StartCamSize itself. Without a
    // camera Zoom() returns that same value, so nothing starts.
    if (Zoom() != StartCamSize)
        StartSequence(ResetCamSize());
}

float CameraContorl::GetMiniBoardSize() const {
    // A zoom of 7.5 over a StartCamSize of 5 gives 1.5; a zero StartCamSize gives 1 instead of a
    // division by zero.
    return StartCamSize != 0.0f ? Zoom() / StartCamSize : 1.0f;
}

void CameraContorl::ShakeCamera() {
    StartSequence(Shake());
}

Sequence CameraContorl::Shake() {
    const Vector3 rest = StartAngle;
    co_await platform::WaitSeconds{kShakeStartDelay};
    float tick = 0.0f;
    float checkerTick = 0.0f;
    float kick = ShakeVal;
    float spread = 0.5f * kick;
    bool reverse = false;
    while (tick < kShakeTime) {
        if (checkerTick >= kShakeInterval) {
            // With a ShakeVal of 2 the first tilt is drawn from 1 to 3 and the next, to the other
            // side, from 0.8 to 2.4. Each is applied to the rest angle, so tilts do not add up.
            const float d = platform::Random::Range(kick - spread, kick + spread);
            transform().SetEulerAngles(rest + Vector3(reverse ? d : -d, 0.0f, 0.0f));
            kick *= kShakeDecay;
            spread = 0.5f * kick;
            reverse = !reverse;
            checkerTick = 0.0f;
        }
        checkerTick += platform::Time::deltaTime();
        tick += platform::Time::deltaTime();
        co_await NextFrame{};
    }
    // The last kick leaves the camera tilted, so the start angle is restored here.
    transform().SetEulerAngles(StartAngle);
}
