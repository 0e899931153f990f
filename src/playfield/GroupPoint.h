#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class MeshRenderer;
}

class GroupItem;

// A group of lamps, usually made of swap pairs: lighting all of them pays its score and runs
// its completion action once; the lamps stay lit until TurnOffAll (the slot's end or game over).
class GroupPoint : public platform::Component {
public:
    std::vector<platform::Ref<platform::MeshRenderer>> PipeRender;
    std::vector<platform::Ref<GroupItem>> items;
    int Score = 100;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void SetHitAction(std::function<void()> _action);
    void CheckAllHit(const platform::Vector3& pos);
    // Unlights the group through the pairs above its first and third lamps.
    void TurnOffAll();

private:
    // Unlights the pair between `item` and this group; a lamp under no pair is unlit on its own.
    void TurnOffPairOf(GroupItem& item) const;

    std::function<void()> allHitAction;
};
