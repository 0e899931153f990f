#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

// Per-scene pools of hit, bumper and slingshot particle effects. Table elements fire a pooled
// copy at a position for a fixed time; copies are used in turn, so an eleventh effect within one
// effect time reuses the first copy and restarts its particles.
class EffectControl : public platform::Component {
public:
    static constexpr int kPoolSize = 10;
    // The slingshot template is made for a smaller table piece; its copies are scaled up.
    static constexpr float kSlingScale = 6.0f;

    platform::Ref<platform::GameObject> EfcRoot;
    platform::Ref<platform::GameObject> HitEfcPrefab;
    float HitEffectTime = 0.5f;
    platform::Ref<platform::GameObject> BumperEfcPrefab;
    float BumperEffectTime = 0.5f;
    platform::Ref<platform::GameObject> SlingEfcPrefab;
    float SlingEffectTime = 0.5f;

    void VisitFields(platform::FieldVisitor& v) override;

    // Builds the three pools under EfcRoot, every copy inactive.
    void Init();
    // A hit effect at `_pos` raised by `_yPos`.
    void SetHitEffect(const platform::Vector3& _pos, float _yPos);
    void SetBumpEffect(const platform::Vector3& _pos);
    void SetSlingEffect(const platform::Vector3& _pos);
    // Shows the copy at `_pos` for `_time` seconds, restarting it when it is still showing.
    platform::Sequence RunEffect(platform::Ref<platform::GameObject> _efc, platform::Vector3 _pos,
                                 float _time);

    using Pool = std::vector<platform::Ref<platform::GameObject>>;
    const Pool& HitPool() const { return hitEfcPool; }
    const Pool& BumperPool() const { return bumperEfcPool; }
    const Pool& SlingPool() const { return slingEfcPool; }

private:
    void Fill(Pool& pool, const platform::Ref<platform::GameObject>& prefab, float scale);
    // Runs the pool's copy at `count` and moves `count` on, wrapping at the pool size.
    void Fire(const Pool& pool, int& count, const platform::Vector3& pos, float time);

    int poolSize = 0;
    Pool hitEfcPool;
    int hitEfcCount = 0;
    Pool bumperEfcPool;
    int bumperEfcCount = 0;
    Pool slingEfcPool;
    int slingEfcCount = 0;
};
