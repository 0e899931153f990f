#pragma once

#include "platform/core/Component.h"

// A board that the table opens as a prize (the mini board of the monsters layer). The slot
// references it in the scene and knows only this.
class BonusBoard : public platform::Component {
public:
    virtual void ShowMiniBoard() = 0;
};
