/*
 * Plays short effects from three pools of ready-made copies, so firing one instantiates nothing.
 * Init has to run first, because Fire silently does nothing on an empty pool. Each Set call takes
 * the copy at its pool's counter and starts a RunEffect sequence that places it, shows it and
 * hides it after the effect time.
 */
#include "playfield/EffectControl.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

void EffectControl::VisitFields(platform::FieldVisitor& v) {
    v.Field("EfcRoot", EfcRoot);
    v.Template("HitEfcPrefab", HitEfcPrefab, EfcRoot);
    v.Field("HitEffectTime", HitEffectTime);
    v.Template("BumperEfcPrefab", BumperEfcPrefab, EfcRoot);
    v.Field("BumperEffectTime", BumperEffectTime);
    v.Template("SlingEfcPrefab", SlingEfcPrefab, EfcRoot);
    v.Field("SlingEffectTime", SlingEffectTime);
}

void EffectControl::Init() {
    hitEfcCount = 0;
    poolSize = kPoolSize;
    Fill(hitEfcPool, HitEfcPrefab, 1.0f);
    Fill(bumperEfcPool, BumperEfcPrefab, 1.0f);
    Fill(slingEfcPool, SlingEfcPrefab, kSlingScale);
}

void EffectControl::Fill(Pool& pool, const Ref<GameObject>& prefab, float scale) {
    // Destroying the old copies first lets Init run again without leaving a second set in the
    // scene.
    for (const Ref<GameObject>& old : pool) {
        if (old)
            platform::Destroy(old.get());
    }
    pool.clear();
    if (!prefab) {
        platform::Log::Warning("EffectControl::Init() - {}: an effect template is missing",
                               gameObject().name);
        return;
    }
    for (int i = 0; i < poolSize; ++i) {
        GameObject* copy = platform::Instantiate(*prefab, EfcRoot.get());
        // The factor multiplies the template's own scale: a copy at (1, 2, 1) with kSlingScale
        // becomes (6, 12, 6).
        copy->transform().SetLocalScale(copy->transform().localScale() * scale);
        copy->SetActive(false);
        pool.emplace_back(copy);
    }
}

void EffectControl::SetHitEffect(const Vector3& _pos, float _yPos) {
    Fire(hitEfcPool, hitEfcCount, _pos + Vector3(0.0f, _yPos, 0.0f), HitEffectTime);
}

void EffectControl::SetBumpEffect(const Vector3& _pos) {
    Fire(bumperEfcPool, bumperEfcCount, _pos, BumperEffectTime);
}

void EffectControl::SetSlingEffect(const Vector3& _pos) {
    Fire(slingEfcPool, slingEfcCount, _pos, SlingEffectTime);
}

void EffectControl::Fire(const Pool& pool, int& count, const Vector3& pos, float time) {
    if (pool.empty())
        return;
    StartSequence(RunEffect(pool[static_cast<size_t>(count)], pos, time));
    // With ten copies, a count of 9 moves on to (9 + 1) % 10 = 0.
    count = (count + 1) % static_cast<int>(pool.size());
}

// Parameters are taken by value because the sequence outlives the call to Fire, whose references
// could dangle by then.
platform::Sequence EffectControl::RunEffect(Ref<GameObject> _efc, Vector3 _pos, float _time) {
    if (!_efc)
        co_return;
    if (_efc->activeSelf()) {
        _efc->SetActive(false);
        // The copy stays inactive for a frame before it is shown again, and it is tested
        // afterwards because it may be destroyed during the wait.
        co_await platform::NextFrame{};
        if (!_efc)
            co_return;
    }
    _efc->transform().SetPosition(_pos);
    _efc->SetActive(true);
    co_await platform::WaitSeconds{_time};
    if (_efc)
        _efc->SetActive(false);
}
