#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class MeshRenderer;
}

class CoinTargetPoint;

// A coin released by a knocked-down coin target: it spins while visible, and a ball that
// touches it collects it once (score, a push down into the table, and a count at its target).
class Coin : public platform::Component {
public:
    static constexpr int kScore = 100;
    // Degrees per second about the local z axis.
    static constexpr float kSpinSpeed = 120.0f;
    // The plain force given to the collecting ball.
    static constexpr platform::Vector3 kCollectForce{0.0f, -50.0f, 0.0f};

    int score = kScore;
    platform::Ref<platform::MeshRenderer> render;
    platform::Ref<platform::GameObject> Particle;
    platform::Ref<CoinTargetPoint> coinTarget;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;

    void SetTarget(CoinTargetPoint* _target);
    // Shows the coin: it can be collected.
    void ActiveCoin();
    // Hides the coin and plays its collect effect.
    void OffCoin();
    bool Visible() const;
};
