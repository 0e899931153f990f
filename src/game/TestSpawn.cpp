/*
 * Fires test balls on a key press in any game state, as long as the scene's manager has a ball
 * control.
 */
#include "game/TestSpawn.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "game/IngameManager.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "playfield/BallControl.h"

void TestSpawn::VisitFields(platform::FieldVisitor& v) {
    v.Field("Angle", Angle);
    v.Field("Force", Force);
}

void TestSpawn::Update() {
    if (!platform::Input::GetKeyDown(platform::Key::Space))
        return;
    IngameManager* manager = IngameManager::Current();
    if (!manager || !manager->BallCtrl)
        return;
    const float a = glm::radians(Angle);
    // With Force at 10, an Angle of 0 gives (0, 0, 10) and 90 gives about (10, 0, 0).
    const platform::Vector3 velocity = platform::Vector3(std::sin(a), 0.0f, std::cos(a)) * Force;
    manager->BallCtrl->CreateTestBall(transform().position(), velocity);
}
