#pragma once

#include <vector>

#include "playfield/BoundActor.h"

class Spinner;

// The mouth of a spinner lane: a ball entering along DirectionObj's forward axis is aimed at
// the lane's first spinner, and every spinner but the last is armed to pass the next ball on to
// the spinner after it.
class SpinnerEntrance : public BoundActor {
public:
    std::vector<platform::Ref<Spinner>> Spinners;
    platform::Ref<platform::GameObject> DirectionObj;

    void VisitFields(platform::FieldVisitor& v) override;
    void OnTriggerEnter(platform::Collider& other) override;
    void Bound(platform::Rigidbody& rig) override;

private:
    // The capped velocity from `from` towards `to` along the table.
    platform::Vector3 Aim(const Ball& ball, const platform::Vector3& from,
                          const platform::Vector3& to) const;
};
