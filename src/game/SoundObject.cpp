/*
 * Filters collisions before asking for the sound: a contact without a game object, or with
 * anything but a ball, stays silent.
 */
#include "game/SoundObject.h"

#include "game/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"
#include "playfield/Ball.h"

void SoundObject::OnCollisionEnter(const platform::Collision& collision) {
    if (collision.gameObject && IsBall(*collision.gameObject))
        SoundManager::Instance()->PlayFxSound(SoundName::Ball);
}
