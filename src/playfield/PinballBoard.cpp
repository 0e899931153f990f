#include "playfield/PinballBoard.h"

#include "platform/core/Random.h"
#include "playfield/Ball.h"
#include "playfield/BallDestroyTrigger.h"
#include "playfield/Flipper.h"

void PinballBoard::VisitFields(platform::FieldVisitor& v) {
    v.Field("StartShootForce", StartShootForce);
    v.Field("LeftFlipper", LeftFlipper);
    v.Field("RightFlipper", RightFlipper);
    v.Field("StartBall", StartBall);
    v.Field("ExBalls", ExBalls);
    v.Field("BallDstTrigger", BallDstTrigger);
    v.Field("LeftMax", LeftMax);
    v.Field("RightMax", RightMax);
    v.Field("TopMax", TopMax);
}

void PinballBoard::GroupSwapEffect(bool left) {
    // The swap pairs (collected when the board is created) arrive with the lane groups; until
    // then a flipper press only moves its flipper.
    (void)left;
}

Ball* PinballBoard::GetRandomExBall() const {
    if (ExBalls.empty())
        return nullptr;
    return ExBalls[static_cast<size_t>(
                       platform::Random::Range(0, static_cast<int>(ExBalls.size())))]
        .get();
}
