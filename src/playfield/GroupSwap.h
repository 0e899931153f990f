#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class MeshRenderer;
}

class GroupItem;
class GroupPoint;

// A left and a right lamp whose light moves to the other side when the flipper of the pair's
// side is pressed; lighting both completes the pair, which pays on its own or tells its group.
class GroupSwap : public platform::Component {
public:
    int Score = 100;
    bool LeftFlipper = false;
    float DelayTime = 0.2f;
    platform::Ref<GroupItem> LeftFlipperActor;
    platform::Ref<GroupItem> RightFlipperActor;
    bool nowDelayed = false;
    std::vector<platform::Ref<platform::MeshRenderer>> PipeRender;
    platform::Ref<GroupPoint> group;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;

    // A flipper of the given side is held: moves the single lit lamp when the side is the
    // pair's own. Requests closer together than DelayTime are ignored, whichever side.
    void SwapActivate(bool leftClick);
    void CheckAllHit(const platform::Vector3& pos);
    void TurnOffAll();

private:
    platform::Sequence ClearDelay();
};
