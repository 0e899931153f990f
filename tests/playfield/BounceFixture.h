#pragma once

#include <cmath>

#include "TableFixture.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "playfield/Ball.h"

// The table fixture with a ball that kickers can push: a rigid body (no physics world, so a
// velocity stays exactly as a kicker set it) and a Ball with a chosen speed cap.
class BounceFixture : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        rig = ballObject->AddComponent<platform::Rigidbody>();
        rig->SetUseGravity(false);
        ball = ballObject->AddComponent<Ball>();
        ball->Rig = rig;
        ball->MaximumSpeed = 60.0f;
        ballObject->transform().SetPosition(platform::Vector3(0.0f, 1.0f, 30.0f));
        // The manager starts on the ready screen, which pauses the table; the cases play.
        Frames(1);
        manager->Pause = false;
    }

    platform::GameObject* Child(const std::string& name, const platform::Vector3& position,
                                platform::GameObject* parent = nullptr) {
        platform::GameObject* object = engine->CreateObject(name, parent ? parent : root);
        object->transform().SetLocalPosition(position);
        return object;
    }

    platform::Collision Contact() const {
        platform::Collision c;
        c.collider = ballCollider;
        c.gameObject = ballObject;
        c.rigidbody = rig;
        return c;
    }

    // A second ball on the "Ball" layer, for "another ball" cases.
    Ball* MakeOtherBall() {
        platform::GameObject* object = engine->CreateObject("OtherBall");
        object->SetLayer(ballObject->layer());
        object->AddComponent<platform::SphereCollider>();
        auto* body = object->AddComponent<platform::Rigidbody>();
        body->SetUseGravity(false);
        auto* other = object->AddComponent<Ball>();
        other->Rig = body;
        other->MaximumSpeed = ball->MaximumSpeed;
        object->transform().SetPosition(platform::Vector3(0.0f, 1.0f, 30.0f));
        return other;
    }

    // The larger horizontal component of the ball's velocity: the cap a kick used.
    float KickCap() const {
        const platform::Vector3 v = rig->velocity();
        return std::max(std::abs(v.x), std::abs(v.z));
    }

    platform::Rigidbody* rig = nullptr;
    Ball* ball = nullptr;
};
