/*
 * Filters what enters the trigger down to objects on the ball layer that carry a Ball, and asks
 * each to remove itself.
 */
#include "playfield/BallDestroyTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "playfield/Ball.h"

void BallDestroyTrigger::OnTriggerEnter(platform::Collider& other) {
    platform::GameObject& object = other.gameObject();
    if (!IsBall(object))
        return;
    if (Ball* ball = object.GetComponent<Ball>())
        ball->DestroyThisBall();
}
