#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Rigidbody;
}
class Ball;

// Base of every table element that kicks the ball: it recognises a ball by its physics layer,
// locks itself for a moment so that one hit counts once, reports its score and gives the ball a
// new velocity. It has no contact or trigger handler of its own; each derived class picks the
// engine callback it reacts to, and CollisionActor forwards a child collider's contacts through
// the hooks below.
class BoundActor : public platform::Component {
public:
    // How long BoundingNow keeps the actor locked before CollisionOn frees it.
    static constexpr float kBoundLockTime = 0.1f;
    // The y of every kick direction; GetMaximumSpeed replaces it by its own downward speed.
    static constexpr float kBoundDownY = -5.0f;
    // A horizontal direction component this close to zero becomes plus or minus
    // kZeroReplacement. An object turned 180 degrees has a forward x of about -8.7e-8, not 0:
    // an exact test would let such a direction through and send the ball along one line.
    static constexpr float kZeroTolerance = 1e-5f;
    static constexpr float kZeroReplacement = 0.1f;
    // Half the width of the uniform spread RandomBound adds to x and z.
    static constexpr float kBoundSpread = 0.05f;

    int Score = 100;
    float BoundForce = 50.0f;

    void VisitFields(platform::FieldVisitor& v) override;

    // Confirms the lock and frees the actor kBoundLockTime later through CollisionOn.
    virtual void BoundingNow();
    virtual void CollisionOn();
    // The generic kick: keep the ball's horizontal direction, with a slight spread, at the cap.
    virtual void Bound(platform::Rigidbody& rig);
    // Reports Score at the actor's world position to the interface.
    virtual void AddScore();
    // A contact on a child collider, handed on by its CollisionActor.
    virtual void CollsionEnterChildToParent(const platform::Collision& col);

    // False while locked or when `other` is not a ball; otherwise locks the actor and returns
    // true. A caller that then turns the ball away must clear the lock itself.
    bool IsBallHit(platform::GameObject& other);
    // Replaces an x or z within kZeroTolerance of zero by a random +0.1 or -0.1 (x drawn first).
    static platform::Vector3 AdjustZeroVelocity(platform::Vector3 val);
    // Adds a uniform draw from [-0.05, 0.05] to z (drawn first) and another to x.
    static platform::Vector3 RandomBound(platform::Vector3 val);
    // The unit vector along `v`, or zero for a vector too short to have a direction.
    static platform::Vector3 Normalized(const platform::Vector3& v);

    bool NowBound() const { return nowBound; }
    // The ball handled by the latest kick, if it still exists.
    Ball* CurrentBall() const { return ball.get(); }

protected:
    // The one-way test of boosters and lane mouths: false when the ball moves along z against
    // the z of `direction`; a ball without z motion or a direction without z passes.
    static bool DirectionAccepts(float vz, const platform::Vector3& direction);
    // The trigger entry of boosters and lane mouths: the ball's body when a ball enters the way
    // `direction` faces, else null; a ball coming the wrong way also clears the bound latch.
    platform::Rigidbody* OneWayEntry(platform::Collider& other,
                                     const platform::GameObject* direction);
    // The Ball component on a rigid body's object, or null.
    static Ball* BallOf(const platform::Rigidbody& rig);

    bool nowBound = false;
    platform::Ref<Ball> ball;

private:
    platform::Sequence ReleaseLock();
};
