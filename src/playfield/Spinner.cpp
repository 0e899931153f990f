/*
 * Turns a ball's pass into a score, a sound and a damped swing of the flap. The trigger handler
 * takes the first amplitude and direction from the ball's velocity, then starts a sequence that
 * turns the flap frame by frame. While that sequence holds the busy flag, further balls are
 * ignored; a later one restarts the swing from the angle the flap has reached.
 */
#include "playfield/Spinner.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/GamePause.h"
#include "playfield/TableHub.h"

void Spinner::VisitFields(platform::FieldVisitor& v) {
    v.Field("Score", Score);
    v.Field("SwingTime", SwingTime);
    v.Field("FixVelocity", FixVelocity);
}

void Spinner::OnTriggerEnter(platform::Collider& other) {
    if (nowAct || GamePaused())
        return;
    if (!IsBall(other.gameObject()))
        return;
    platform::Rigidbody* rig = other.attachedRigidbody();
    if (!rig)
        return;
    const platform::Vector3 velocity = rig->velocity();
    // Measured before any redirect, so the swing follows the incoming speed: velocity (3, 0, -20)
    // gives 23, hence an amplitude of 46 degrees.
    GetMaxAngleByBallSpeed(std::abs(velocity.x) + std::abs(velocity.z));
    reverse = velocity.z > 0.0f;
    if (Armed()) {
        rig->SetVelocity(FixVelocity);
        // One arming serves one ball: Armed() stays false until a negative y is written again.
        FixVelocity.y = kUsedFixY;
    }
    TableHub* manager = TableHub::Current();
    if (manager)
        manager->Events.Score(transform().position(), Score, ScoreKind::Spinner);
    Swing();
}

void Spinner::GetMaxAngleByBallSpeed(float speed) {
    swingForce = std::clamp(2.0f * speed, kMinSwingForce, kMaxSwingForce);
}

void Spinner::Swing() {
    PlayTableSound(SoundName::Spinner);
    if (swingCor.Valid())
        StopSequence(swingCor);
    swingCor = StartSequence(SwingSequence());
}

float Spinner::CurrentAngle() const {
    // The flap only ever turns about its local x axis, so the quaternion holds that one angle.
    const platform::Quaternion& q = transform().localRotation();
    float angle = glm::degrees(2.0f * std::atan2(q.x, q.w));
    // The doubled atan2 can reach a full turn either way, so 270 degrees has to become -90.
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle <= -180.0f)
        angle += 360.0f;
    return angle;
}

platform::Sequence Spinner::SwingSequence() {
    nowAct = true;
    float elapsed = 0.0f;
    float phase = 0.0f;
    const float half = kHalfSwingShare * SwingTime;
    float amplitude = swingForce;
    float start = CurrentAngle();
    // The turn covers the way back to rest plus the new amplitude: from 46 to -29.9 is 75.9
    // degrees, in 0.12 s when SwingTime is 2.
    float rate = (std::abs(start) + amplitude) / half;
    while (elapsed < SwingTime) {
        // Waiting here adds nothing to elapsed or phase, so the swing resumes where the pause
        // caught it.
        while (GamePaused())
            co_await platform::NextFrame{};
        const float angle = reverse ? start - rate * phase : start + rate * phase;
        transform().SetLocalEulerAngles(platform::Vector3(angle, 0.0f, 0.0f));
        if (elapsed >= kBusyTime)
            nowAct = false;
        if (phase >= half) {
            // A frame can overshoot the half swing; starting from the angle really reached keeps
            // the flap from jumping.
            start = CurrentAngle();
            amplitude = amplitude <= kStopAmplitude ? 0.0f : amplitude * kSwingDamping;
            phase = 0.0f;
            rate = (std::abs(start) + amplitude) / half;
            reverse = !reverse;
        }
        phase += platform::Time::deltaTime();
        elapsed += platform::Time::deltaTime();
        co_await platform::NextFrame{};
    }
    nowAct = false;
    transform().SetLocalEulerAngles(platform::Vector3(0.0f));
}
