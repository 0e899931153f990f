/*
 * Keeps the table's references in one place and passes flipper presses on to the swap pairs. Awake
 * gathers the pairs from the scene, and GroupSwapEffect then offers the press to each one, which
 * decides for itself whether to move its lamp.
 */
#include "playfield/PinballBoard.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "playfield/Ball.h"
#include "playfield/BallDestroyTrigger.h"
#include "playfield/Flipper.h"
#include "playfield/GroupSwap.h"

void PinballBoard::VisitFields(platform::FieldVisitor& v) {
    v.Field("StartShootForce", StartShootForce);
    v.Field("StartShootSpread", StartShootSpread);
    v.Field("LeftFlipper", LeftFlipper);
    v.Field("RightFlipper", RightFlipper);
    v.Field("StartBall", StartBall);
    v.Field("ExBalls", ExBalls);
    v.Field("BallDstTrigger", BallDstTrigger);
    v.Field("LeftMax", LeftMax);
    v.Field("RightMax", RightMax);
    v.Field("TopMax", TopMax);
    v.Field("groupSwaps", groupSwaps);
}

void PinballBoard::Awake() {
    // The list is also a visited field, so entries it already holds are dropped rather than listed
    // twice.
    groupSwaps.clear();
    for (GroupSwap* pair : platform::Engine::Current().FindObjectsOfType<GroupSwap>())
        groupSwaps.emplace_back(pair);
}

void PinballBoard::GroupSwapEffect(bool left) {
    for (const auto& pair : groupSwaps) {
        if (pair)
            pair->SwapActivate(left);
    }
}

Ball* PinballBoard::GetRandomExBall() const {
    // Without this check there would be no valid index to draw.
    if (ExBalls.empty())
        return nullptr;
    return ExBalls[static_cast<size_t>(
                       platform::Random::Range(0, static_cast<int>(ExBalls.size())))]
        .get();
}
