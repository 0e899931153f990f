#include "game/SoundObject.h"

#include "game/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collision.h"

void SoundObject::Awake() {
    ballLayer = platform::Layers::NameToLayer("Ball");
}

void SoundObject::OnCollisionEnter(const platform::Collision& collision) {
    if (collision.gameObject && collision.gameObject->layer() == ballLayer) {
        SoundManager::Instance()->PlayFxSound(SoundName::Ball);
    }
}
