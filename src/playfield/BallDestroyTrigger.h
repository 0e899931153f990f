#pragma once

#include "platform/core/Component.h"

// The drain: every ball that enters this trigger is handed to the ball control for removal.
class BallDestroyTrigger : public platform::Component {
public:
    void OnTriggerEnter(platform::Collider& other) override;
};
