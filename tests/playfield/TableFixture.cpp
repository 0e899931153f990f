/*
 * Sets up the scene for table element tests: an interface with readable score pop-ups, a ball
 * collider and an inactive root for the elements.
 */
#include "TableFixture.h"

#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/physics/SphereCollider.h"

void TableFixture::SetUp() {
    GameFlowFixture::SetUp();
    Build();
    // An interface with one pop-up text, replacing the bare one of the game-flow scene.
    platform::GameObject* uiObject = engine->CreateObject("TableUI");
    // Kept inactive until the pool and the board text are assigned, so the interface component
    // does not start without them.
    uiObject->SetActive(false);
    popup = engine->CreateObject("Popup", uiObject)->AddComponent<platform::TextMesh>();
    boardPopup = engine->CreateObject("BoardPopup", uiObject)->AddComponent<platform::TextMesh>();
    ui = uiObject->AddComponent<IngameUIManager>();
    ui->ScoreObjPool = {popup};
    ui->BoardScoreObj = boardPopup;
    uiObject->SetActive(true);
    // Scores reach the pop-ups through the manager, so it has to be given this interface.
    manager->UIManager = ui;

    // It has no Rigidbody and no Ball; tests that need a velocity add them.
    ballObject = engine->CreateObject("TestBall");
    ballObject->SetLayer(platform::Layers::kBall);
    ballCollider = ballObject->AddComponent<platform::SphereCollider>();
    root = engine->CreateObject("Table");
    root->SetActive(false);
}

platform::Vector2 TableFixture::LastScoreXZ() const {
    const platform::Vector3 p = popup->transform().position();
    return {p.x, p.z};
}

platform::Vector2 TableFixture::LastBoardScoreXZ() const {
    const platform::Vector3 p = boardPopup->transform().position();
    return {p.x, p.z};
}
