#pragma once

#include <vector>

#include "playfield/DropTarget.h"

class Coin;

// A drop target that releases its coins one after another when knocked down, and stands up
// again once the ball has collected all of them.
class CoinTargetPoint : public DropTarget {
public:
    // Time between two coins appearing.
    static constexpr float kCoinInterval = 0.1f;

    platform::Ref<platform::GameObject> CoinRoot;
    std::vector<platform::Ref<Coin>> coins;
    int coinCount = 0;
    int coinChecker = 0;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    // A coin was collected: the target stands up when that was the last one out.
    void GetAllCoinCheck();
    // Game over: stands up and hides every coin; the collected count is kept.
    void ResetObject();

protected:
    void OnKnockedDown() override;

private:
    platform::Sequence CoinRelease();
};
