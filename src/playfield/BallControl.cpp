/*
 * Keeps the table's balls: copies them from the board's templates, lists them and applies
 * launches, size changes and freezes to the whole list. Board and parent object come through
 * TableHub::Current(), so without a hub or a board the creating methods log an error and create
 * nothing. A start ball is first created and listed, then shown with ShowBall and sent off with
 * ShootStartBall, which works on the front of the list. RemoveBall takes out one ball by number
 * and raises the loss and count events, while RemoveAllBall empties the list silently.
 */
#include "playfield/BallControl.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Ball.h"
#include "playfield/PinballBoard.h"
#include "playfield/TableHub.h"

using platform::Log;
using platform::Vector3;

namespace {
// The new count after every change of the list (the camera frames one ball or several).
void TellBallCount(size_t ballCount) {
    if (TableHub* manager = TableHub::Current())
        manager->Events.BallCountChanged.Raise(static_cast<int>(ballCount));
}
}  // namespace

void BallControl::VisitFields(platform::FieldVisitor& v) {
    v.Field("SmallPercent", SmallPercent);
    v.Field("SizeChangeTime", SizeChangeTime);
}

void BallControl::Initialize() {
    // Taken once per call, so a later change of the physics gravity does not show in CurrGravity()
    // until Initialize runs again.
    currGravity = platform::Physics::gravity();
}

PinballBoard* BallControl::Board() const {
    TableHub* manager = TableHub::Current();
    return manager ? manager->CurrBoard() : nullptr;
}

// The counter only goes up, even across RemoveAllBall, so a number is not reused and RemoveBall
// cannot hit a newer ball by mistake. Listing the copy is left to the caller.
Ball* BallControl::CopyBall(const Ball& original) {
    TableHub* manager = TableHub::Current();
    platform::GameObject* root = manager ? manager->BallRoot.get() : nullptr;
    platform::GameObject* copy = platform::Instantiate(original.gameObject(), root);
    Ball* ball = copy->GetComponent<Ball>();
    ball->Initialize(ballNumber);
    ++ballNumber;
    return ball;
}

void BallControl::CreateStartBall() {
    PinballBoard* board = Board();
    if (!board || !board->StartBall) {
        Log::Error("BallControl::CreateStartBall() - the board has no start ball");
        return;
    }
    // Neither activates nor places the ball and raises no count event.
    currentBallList.emplace_back(CopyBall(*board->StartBall));
}

Ball* BallControl::CreateMiniBoardBall() {
    PinballBoard* board = Board();
    if (!board || !board->StartBall) {
        Log::Error("BallControl::CreateMiniBoardBall() - the board has no start ball");
        return nullptr;
    }
    // The hub needs no null check here, because Board() returns a board only when there is a hub.
    TableHub* manager = TableHub::Current();
    platform::GameObject* copy =
        platform::Instantiate(board->StartBall->gameObject(), manager->BallRoot.get());
    // Without a number and a list entry, this ball is not reached by ShowBall, StopAllBall or
    // RemoveBall.
    return copy->GetComponent<Ball>();
}

void BallControl::CreateTestBall(const Vector3& _pos, const Vector3& _velocity) {
    PinballBoard* board = Board();
    if (!board || !board->StartBall) {
        Log::Error("BallControl::CreateTestBall() - the board has no start ball");
        return;
    }
    Ball* ball = CopyBall(*board->StartBall);
    ball->gameObject().SetActive(true);
    ball->transform().SetPosition(_pos);
    if (ball->Rig) {
        ball->Rig->SetVelocity(_velocity);
        ball->Rig->SetCollisionDetectionMode(platform::CollisionDetectionMode::ContinuousDynamic);
    }
    currentBallList.emplace_back(ball);
    TellBallCount(currentBallList.size());
}

Ball* BallControl::LiveBall() const {
    for (const auto& ball : currentBallList) {
        if (ball && ball->gameObject().activeInHierarchy())
            return ball.get();
    }
    return nullptr;
}

void BallControl::CreateExBall() {
    PinballBoard* board = Board();
    Ball* original = board ? board->GetRandomExBall() : nullptr;
    if (!original) {
        Log::Error("BallControl::CreateExBall() - the board has no extra-ball template");
        return;
    }
    Ball* ball = CopyBall(*original);
    ball->gameObject().SetActive(true);
    // Looked up before the new ball is listed, so the search cannot return the new ball itself.
    Ball* live = LiveBall();
    if (!live) {
        currentBallList.emplace_back(ball);
        ShootStartBall();
        TellBallCount(currentBallList.size());
        return;
    }
    // Alternate sides so that successive extra balls spread out around the live one.
    const bool odd = currentBallList.size() % 2 == 1;
    // With one ball listed the size is odd and the new ball goes to the -x side; with two it goes
    // to +x. The offset is the live ball's x scale, so a live ball at x 2 with scale 1 puts the
    // new one at x 1.
    const Vector3 side = odd ? Vector3(-1.0f, 0.0f, 0.0f) : Vector3(1.0f, 0.0f, 0.0f);
    ball->transform().SetPosition(live->transform().position() +
                                  side * live->transform().localScale().x);
    if (ball->Rig && live->Rig) {
        const Vector3 v = live->Rig->velocity();
        // Mirrors the sideways motion so the two balls part: a live velocity of (4, 0, 10) gives
        // the new ball (-4, -10, 10).
        ball->Rig->SetVelocity(Vector3(-v.x, kExBallDownSpeed, v.z));
    }
    currentBallList.emplace_back(ball);
    TellBallCount(currentBallList.size());
}

void BallControl::ShowBall(bool show) {
    for (const auto& ball : currentBallList) {
        if (ball)
            ball->gameObject().SetActive(show);
    }
}

void BallControl::RemoveBall(int number) {
    auto found =
        std::find_if(currentBallList.begin(), currentBallList.end(),
                     [number](const platform::Ref<Ball>& b) { return b && b->Number() == number; });
    if (found != currentBallList.end()) {
        // The pointer is taken before erase, which invalidates the iterator.
        Ball* ball = found->get();
        currentBallList.erase(found);
        ball->SetInvisible(false, true);
    }
    // Raised after the erase, so handlers of both events already see the shortened list.
    if (TableHub* manager = TableHub::Current())
        manager->Events.BallLost.Raise();
    TellBallCount(currentBallList.size());
}

void BallControl::RemoveAllBall() {
    for (const auto& ball : currentBallList) {
        if (ball)
            platform::Destroy(&ball->gameObject());
    }
    currentBallList.clear();
}

void BallControl::ShootStartBall() {
    PinballBoard* board = Board();
    if (!board || currentBallList.empty() || !currentBallList.front()) {
        Log::Error("BallControl::ShootStartBall() - no board or no listed ball");
        return;
    }
    const float a = platform::Random::Range(-5.0f, -3.0f);
    const float b = platform::Random::Range(3.0f, 5.0f);
    const int pick = platform::Random::Range(0, 2);
    // With a StartShootForce of 40 and a StartShootSpread of 10, the speed up the table lies
    // between 40 and 50. The sideways speed is at least 3 either way, so no launch goes straight
    // up the middle.
    const float up =
        board->StartShootForce + platform::Random::Range(0.0f, board->StartShootSpread);
    Ball* ball = currentBallList.front().get();
    ball->transform().SetPosition(kStartBallPosition);
    if (ball->Rig) {
        ball->Rig->SetVelocity(Vector3(pick == 0 ? a : b, kStartBallDownSpeed, up));
    }
}

void BallControl::SetBallSizeDown() {
    SetBallSize(true);
}

void BallControl::SetBallSize(bool _small) {
    // The factor refers to the size at Initialize, not the current one, so shrinking twice at 0.6
    // still gives 0.6 and not 0.36.
    const float factor = _small ? SmallPercent : 1.0f;
    for (const auto& ball : currentBallList) {
        if (ball)
            ball->SetSizeChange(factor, SizeChangeTime);
    }
}

void BallControl::StopAllBall(bool _stop) {
    for (const auto& ball : currentBallList) {
        if (ball)
            ball->StopBall(_stop);
    }
}
