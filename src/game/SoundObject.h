#pragma once

#include "platform/core/Component.h"

// Makes a scene object click (the Ball sound) whenever a ball touches it.
class SoundObject : public platform::Component {
public:
    void OnCollisionEnter(const platform::Collision& collision) override;
};
