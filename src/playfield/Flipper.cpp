/*
 * Moves a bat by retargeting its hinge spring. InputAct picks the target angle and hands the
 * spring to the joint, physics does the swing, and LateUpdate holds the bat at the position
 * recorded in Awake.
 */
#include "playfield/Flipper.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HingeJoint.h"
#include "playfield/Ball.h"
#include "playfield/TableHub.h"

void Flipper::VisitFields(platform::FieldVisitor& v) {
    v.Field("RestPosition", RestPosition);
    v.Field("PressedPosition", PressedPosition);
    v.Field("HitStrength", HitStrength);
}

void Flipper::Awake() {
    origin = transform().position();
    hinge = GetComponent<platform::HingeJoint>();
    spring = platform::JointSpring{};
    if (hinge) {
        hinge->useLimits = true;
        hinge->useSpring = true;
    }
    // The default HitStrength of 100 gives a spring of 100000.
    hitStrength = HitStrength * 1000.0f;
}

void Flipper::InputAct(bool activate_) {
    activate = activate_;
    spring.spring = hitStrength;
    spring.damper = kDamper;
    spring.targetPosition = activate ? PressedPosition : RestPosition;
    // The spring is filled in completely and then assigned in one go; without a hinge, Spring()
    // still returns the last request.
    if (hinge)
        hinge->spring = spring;
}

void Flipper::OnCollisionEnter(const platform::Collision& collision) {
    if (activate && collision.gameObject && IsBall(*collision.gameObject))
        PlayTableSound(SoundName::Ball);
}

void Flipper::LateUpdate() {
    // Only the rotation about the hinge may change; a bat knocked off its pivot is put back.
    if (transform().position() != origin)
        transform().SetPosition(origin);
}
