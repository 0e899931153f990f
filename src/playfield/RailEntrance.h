#pragma once

#include "playfield/BoundActor.h"

class Rail;

// One mouth of a ramp: a ball entering its trigger going up the table is handed to the ramp
// and scores; a ball coming down the ramp passes untouched.
class RailEntrance : public BoundActor {
public:
    bool IsLeft = false;
    platform::Ref<Rail> RailObj;

    void VisitFields(platform::FieldVisitor& v) override;
    void OnTriggerEnter(platform::Collider& other) override;
};
