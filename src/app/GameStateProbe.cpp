/*
 * Takes snapshots of the running game through the current IngameManager. Take() folds the balls'
 * motion into one hash, so two runs can be compared by a single number. The other readers return
 * nothing, or a zero score, when there is no manager, so callers can ask at any time.
 */
#include "app/GameStateProbe.h"

#include <bit>

#include "game/IngameManager.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "ui/IngameUIManager.h"

namespace {

// Hashes the float's exact bits, so even 0.0 and -0.0 give different results. Multiplying after
// each xor makes the order of values and balls matter.
void Mix(uint64_t& hash, float value) {
    hash ^= std::bit_cast<uint32_t>(value);
    hash *= 1099511628211ull;
}

void Mix(uint64_t& hash, const platform::Vector3& v) {
    Mix(hash, v.x);
    Mix(hash, v.y);
    Mix(hash, v.z);
}

}  // namespace

platform::ReplayCheckpoint GameStateProbe::Take() {
    platform::ReplayCheckpoint c;
    c.ballsHash = 14695981039346656037ull;
    IngameManager* manager = IngameManager::Current();
    if (!manager)
        return c;
    c.score = manager->Session.Score();
    if (manager->UIManager)
        c.lives = manager->Session.Lives();
    if (!manager->BallCtrl)
        return c;
    for (const platform::Ref<Ball>& ball : manager->BallCtrl->CurrentBallList()) {
        // Null entries are neither counted nor hashed; a ball without a Rig still adds its
        // position.
        if (!ball)
            continue;
        ++c.balls;
        Mix(c.ballsHash, ball->transform().position());
        if (ball->Rig)
            Mix(c.ballsHash, ball->Rig->velocity());
    }
    return c;
}

std::optional<std::string> GameStateProbe::Mode() {
    const IngameManager* manager = IngameManager::Current();
    if (!manager)
        return std::nullopt;
    return std::string(manager->MinigameMode ? "mini" : "main");
}

std::optional<IngameState::STATE> GameStateProbe::State() {
    const IngameManager* manager = IngameManager::Current();
    if (!manager || !manager->StateCtrl)
        return std::nullopt;
    return manager->StateCtrl->CurrState();
}

int GameStateProbe::Score() {
    const IngameManager* manager = IngameManager::Current();
    return manager ? manager->Session.Score() : 0;
}
