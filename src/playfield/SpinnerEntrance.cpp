/*
 * Steers a ball that enters the lane the right way and prepares the spinners to pass it along. The
 * ball is aimed at the first spinner at once, while the later legs are stored in each spinner's
 * FixVelocity, which the spinner applies and uses up when a ball reaches it.
 */
#include "playfield/SpinnerEntrance.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/Spinner.h"

void SpinnerEntrance::VisitFields(platform::FieldVisitor& v) {
    BoundActor::VisitFields(v);
    v.Field("Spinners", Spinners);
    v.Field("DirectionObj", DirectionObj);
}

void SpinnerEntrance::OnTriggerEnter(platform::Collider& other) {
    platform::Rigidbody* rig = OneWayEntry(other, DirectionObj.get());
    if (!rig)
        return;
    BoundingNow();
    Bound(*rig);
}

void SpinnerEntrance::Bound(platform::Rigidbody& rig) {
    ball = BallOf(rig);
    if (!ball || Spinners.empty() || !Spinners.front())
        return;
    rig.SetVelocity(
        Aim(*ball, rig.transform().position(), Spinners.front()->transform().position()));
    // With spinners A, B and C, A gets the velocity towards B and B the one towards C; C is not
    // written. An empty slot skips both pairs it belongs to.
    for (size_t i = 0; i + 1 < Spinners.size(); ++i) {
        if (!Spinners[i] || !Spinners[i + 1])
            continue;
        Spinners[i]->FixVelocity = Aim(*ball, Spinners[i]->transform().position(),
                                       Spinners[i + 1]->transform().position());
    }
}

platform::Vector3 SpinnerEntrance::Aim(const Ball& ball, const platform::Vector3& from,
                                       const platform::Vector3& to) const {
    // Only x and z of the direction are kept; y is replaced by kBoundDownY.
    const platform::Vector3 d = Normalized(to - from);
    return ball.GetMaximumSpeed(platform::Vector3(d.x, kBoundDownY, d.z), BoundForce);
}
