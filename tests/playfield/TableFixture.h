#pragma once

#include <string>

#include "../game/GameFlowFixture.h"
#include "platform/core/GameObject.h"
#include "platform/render/TextMesh.h"

namespace platform {
class Collider;
}

// The game-flow scene plus what table elements need in tests: an interface whose score pop-ups
// tell where the last score was reported, a ball-layer collider to roll through triggers, and
// an inactive root under which a test builds its elements before activating them at once.
class TableFixture : public GameFlowFixture {
protected:
    void SetUp() override;

    // Activates the root, so every element built under it is created in one go.
    void Create() { root->SetActive(true); }
    // Runs the first frame (the manager enters READY) and lifts the ready screen's pause, so
    // timed elements run as in play.
    void Begin() {
        Frames(1);
        manager->Pause = false;
    }
    // Where the last score pop-up appeared (x and z of the hit).
    platform::Vector2 LastScoreXZ() const;
    // Where the last board score pop-up appeared (x and z).
    platform::Vector2 LastBoardScoreXZ() const;
    int Score() const { return manager->Session.Score(); }

    platform::GameObject* root = nullptr;
    platform::GameObject* ballObject = nullptr;
    platform::Collider* ballCollider = nullptr;
    platform::TextMesh* popup = nullptr;
    platform::TextMesh* boardPopup = nullptr;
};
