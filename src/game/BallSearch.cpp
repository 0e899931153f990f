/*
 * Times how long play goes on without a change of score and kicks the balls loose when that lasts
 * too long. FixedUpdate keeps the timer and calls Search, which relies on the manager and ball
 * control that FixedUpdate has just checked.
 */
#include "game/BallSearch.h"

#include "game/GameView.h"
#include "game/IngameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"

using STATE = IngameState::STATE;

void BallSearch::VisitFields(platform::FieldVisitor& v) {
    v.Field("SearchTime", SearchTime);
    v.Field("SearchUpSpeed", SearchUpSpeed);
    v.Field("SearchSideSpeed", SearchSideSpeed);
}

void BallSearch::FixedUpdate() {
    IngameManager* manager = IngameManager::Current();
    const bool playing = manager && !manager->Pause && manager->StateCtrl && manager->UIManager &&
                         manager->BallCtrl && manager->StateCtrl->CurrState() == STATE::PLAY &&
                         !manager->BallCtrl->CurrentBallList().empty();
    const int score = manager ? manager->Session.Score() : 0;
    // Any change of score restarts the wait, and so does any step outside play, so the quiet time
    // must be unbroken.
    if (!playing || score != lastScore) {
        quiet = 0.0f;
        lastScore = score;
        return;
    }
    quiet += platform::Time::deltaTime();
    if (quiet >= SearchTime) {
        Search();
        // Starting over gives the kicked balls a full SearchTime before the next search.
        quiet = 0.0f;
    }
}

void BallSearch::Search() {
    ++searches;
    for (const auto& ball : IngameManager::Current()->BallCtrl->CurrentBallList()) {
        // A kinematic body is not driven by its velocity, so a kick is pointless.
        if (!ball || !ball->Rig || ball->Rig->isKinematic())
            continue;
        const platform::Vector3 p = ball->transform().position();
        const float side = platform::Random::Range(SearchSideSpeed * 0.5f, SearchSideSpeed);
        // This replaces the old velocity. With the default of 15, the sideways speed is 7.5 to 15,
        // left or right.
        ball->Rig->SetVelocity(platform::Vector3(platform::Random::Range(0, 2) == 0 ? side : -side,
                                                 0.0f, SearchUpSpeed));
        platform::Log::Info(
            "BallSearch::Search() - nothing scored for {:.0f} s: ball {} at ({:.1f}, {:.1f}, "
            "{:.1f}) kicked free",
            SearchTime, ball->Number(), p.x, p.y, p.z);
    }
}
