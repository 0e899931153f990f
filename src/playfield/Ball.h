#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Rigidbody;
class ParticleSystem;
}  // namespace platform

// One pinball: its identity number in the ball control's list, its own extra gravity, the
// fall-out check, the capped launch velocity every kicker gives it, and the size-change and
// freeze sequences. Balls are copies of the board's templates, made and removed by BallControl.
class Ball : public platform::Component {
public:
    // A ball whose centre sinks to this height has left the table.
    static constexpr float kFallOutY = -5.0f;
    // Every capped launch velocity pushes the ball down into the table at this speed.
    static constexpr float kLaunchDownSpeed = -15.0f;
    // A hidden ball's object is destroyed this many seconds after its removal.
    static constexpr float kDestroyDelay = 2.0f;

    float MaximumSpeed = 50.0f;
    platform::Ref<platform::Rigidbody> Rig;
    std::vector<platform::Ref<platform::GameObject>> OffObject;
    platform::Ref<platform::ParticleSystem> Particle;

    void VisitFields(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void FixedUpdate() override;

    int Number() const { return number; }
    void Initialize(int listNum);
    // Hands the ball to the ball control for removal.
    void DestroyThisBall();
    // The velocity a kicker gives the ball: the larger horizontal component of `speed` becomes
    // exactly the smaller of MaximumSpeed and `force`, the other keeps its proportion.
    platform::Vector3 GetMaximumSpeed(const platform::Vector3& speed, float force) const;
    // Grows or shrinks the ball to `_size` times its size at Initialize over `_time` seconds; a
    // ball out of play for the moment (its object inactive, as inside a warp) takes it at once.
    void SetSizeChange(float _size, float _time);
    void SetInvisible(bool _visible, bool _destroy);
    // Freezes (true) or releases (false) the ball, keeping its velocity across the freeze. A ball
    // out of play for the moment is frozen one frame after it is back, with the velocity it came
    // back with, if the freeze still holds then.
    void StopBall(bool _stop);

    float OriginSize() const { return originSize; }
    const platform::Vector3& SavedVelocity() const { return saveVelocity; }

private:
    platform::Sequence SizeChange(float _size, float _time);
    platform::Sequence ChangeMode(bool _stop);
    platform::Sequence FreezeWhenBack();

    platform::Vector3 saveVelocity{0.0f};
    // The last freeze request, and whether it came while the ball was out of play.
    bool frozen = false;
    bool freezeWhenBack = false;
    float originSize = 1.0f;
    int number = 0;
};

// Whether an object is a ball: it lies on the ball layer. Every contact handler of the table asks
// this one place.
bool IsBall(const platform::GameObject& object);
