#pragma once

#include "platform/core/Component.h"

// A wait indicator: spins its object about the screen's z axis, one turn per second.
class UIWaitingCircle : public platform::Component {
public:
    void Update() override;
};
