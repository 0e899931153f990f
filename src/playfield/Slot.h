#pragma once

#include "platform/core/Component.h"

class GroupPoint;
class BonusBoard;

// The reel roulette: completing its start group spins the picture strip for RollingTime, stops
// it on a drawn picture and grants that picture's reward (mini board, smaller balls or two
// extra balls); then the start group is unlit and playable again.
class Slot : public platform::Component {
public:
    // After the spin the result stays on show this long before the reward.
    static constexpr float kResultShowTime = 0.5f;
    // The three rewards, by picture index modulo kOutcomeCount.
    static constexpr int kOutcomeMiniBoard = 0;
    static constexpr int kOutcomeSmallBall = 1;
    static constexpr int kOutcomeMultiBall = 2;
    static constexpr int kOutcomeCount = 3;
    static constexpr int kExtraBallCount = 2;

    platform::Ref<GroupPoint> StartGroup;
    float RollSpeed = 200.0f;
    platform::Ref<platform::GameObject> SlotParent;
    float RollingTime = 2.0f;
    float ItemSpace = 4.0f;
    int ItemCount = 0;
    float rollEnd = 0.0f;
    float rollStart = 0.0f;
    platform::Ref<BonusBoard> BoardObj;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    void StartSlot();
    bool Rolling() const { return rolling; }
    // The picture the running or last spin stops on.
    int Target() const { return target; }

    // Lights every unlit lamp of the start group and lets the group check for completion, as
    // balls would; the debug key S does this.
    void CompleteStartGroup();

private:
    platform::Sequence SlotRolling(float duration);
    void SetStripY(float y);
    void ApplyOutcome(int outcome);

    int target = 0;
    bool rolling = false;
};
