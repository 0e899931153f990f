/*
 * Adds a velocity kick to the listed balls when the player nudges. Update polls the key and the
 * shake, and Nudge decides whether the push is allowed and applies it. The cool-down belongs to
 * each component, while the count of nudges is shared by all of them.
 */
#include "game/TableNudge.h"

#include "game/IngameManager.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"

void TableNudge::VisitFields(platform::FieldVisitor& v) {
    v.Field("NudgeUpSpeed", NudgeUpSpeed);
    v.Field("NudgeSideSpeed", NudgeSideSpeed);
    v.Field("CoolDown", CoolDown);
}

void TableNudge::Update() {
    if (platform::Input::GetKeyDown(platform::Key::Space) || platform::Input::shaken())
        Nudge();
}

bool TableNudge::Nudge() {
    IngameManager* manager = IngameManager::Current();
    if (!manager || manager->Pause || !manager->BallCtrl || !manager->StateCtrl ||
        manager->StateCtrl->CurrState() != IngameState::STATE::PLAY) {
        return false;
    }
    const double now = platform::Time::time();
    // A refused nudge doesn't restart the wait. With CoolDown at 1, a nudge at 10.0 blocks one at
    // 10.5 and allows one at 11.0.
    if (now - lastNudge < CoolDown)
        return false;
    lastNudge = now;
    ++nudges;
    const float side = platform::Random::Range(0, 2) == 0 ? NudgeSideSpeed : -NudgeSideSpeed;
    for (const auto& ball : manager->BallCtrl->CurrentBallList()) {
        // The kick is added to the ball's present velocity, so its motion carries on; kinematic
        // balls are left out.
        if (ball && ball->Rig && !ball->Rig->isKinematic())
            ball->Rig->SetVelocity(ball->Rig->velocity() +
                                   platform::Vector3(side, 0.0f, NudgeUpSpeed));
    }
    return true;
}
