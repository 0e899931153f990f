/*
 * Runs one collectable coin whose renderer doubles as its state: drawn means collectable, hidden
 * means contacts are ignored. A coin starts hidden, its CoinTargetPoint shows it through
 * ActiveCoin, and a ball touching it hides it again and reports back through GetAllCoinCheck.
 */
#include "playfield/Coin.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "playfield/Ball.h"
#include "playfield/CoinTargetPoint.h"
#include "playfield/TableHub.h"

void Coin::VisitFields(platform::FieldVisitor& v) {
    v.Field("score", score);
    v.Field("render", render);
    v.Field("Particle", Particle);
    v.Field("coinTarget", coinTarget);
}

void Coin::Awake() {
    if (!render)
        render = GetComponent<platform::MeshRenderer>();
    if (render)
        render->SetEnabled(false);
    // The random start angle leaves coins out of step with each other, because Update turns them
    // all at the same rate.
    transform().Rotate(platform::Vector3(0.0f, 0.0f, platform::Random::Range(0.0f, 360.0f)));
    score = kScore;
}

void Coin::Update() {
    TableHub* manager = TableHub::Current();
    if (manager && manager->Pause)
        return;
    // Scaling by frame time keeps the speed independent of the frame rate: a 0.1 s frame turns the
    // coin 12 degrees.
    transform().Rotate(platform::Vector3(0.0f, 0.0f, kSpinSpeed * platform::Time::deltaTime()));
}

void Coin::OnTriggerEnter(platform::Collider& other) {
    // Hiding a coin leaves its collider alone, so the Visible test is what stops a second
    // collection.
    if (!IsBall(other.gameObject()) || !Visible())
        return;
    PlayTableSound(SoundName::Coin);
    if (TableHub* manager = TableHub::Current(); manager)
        manager->Events.Score(transform().position(), score, ScoreKind::Coin);
    if (platform::Rigidbody* body = other.attachedRigidbody())
        body->AddForce(kCollectForce);
    OffCoin();
    if (coinTarget)
        coinTarget->GetAllCoinCheck();
}

void Coin::SetTarget(CoinTargetPoint* _target) {
    coinTarget = _target;
}

void Coin::ActiveCoin() {
    if (Particle)
        Particle->SetActive(false);
    if (render)
        render->SetEnabled(true);
}

void Coin::OffCoin() {
    if (render)
        render->SetEnabled(false);
    if (Particle)
        Particle->SetActive(true);
}

bool Coin::Visible() const {
    return render && render->enabled();
}
