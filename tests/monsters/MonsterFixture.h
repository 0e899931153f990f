#pragma once

#include <string>
#include <vector>

#include "../playfield/TableFixture.h"
#include "monsters/CatMonster.h"
#include "monsters/GroupMonster.h"
#include "monsters/PumpkinMonster.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"

// The table fixture plus monster building blocks: dormant monsters (inactive objects) with the
// parts the scene gives them (collider, the "Monster" animator, a Body child and the three
// effects), cat routes, a monster group, and a ball with a rigid body to hit them with.
class MonsterFixture : public TableFixture {
protected:
    void SetUp() override;

    PumpkinMonster* MakePumpkin(const std::string& name);
    CatMonster* MakeCat(const std::string& name);
    // A route object whose children lie at `points`, in order.
    platform::GameObject* MakeRoute(const std::string& name,
                                    const std::vector<platform::Vector3>& points);
    // A group of the given monsters and routes, created (and so prepared) at once.
    GroupMonster* MakeGroup(const std::vector<CatMonster*>& cats,
                            const std::vector<PumpkinMonster*>& pumpkins,
                            const std::vector<platform::GameObject*>& routes);

    platform::Collision Contact() const;
    platform::Rigidbody* BallBody() const;
    void SetBallVelocity(const platform::Vector3& velocity) const;
    platform::Vector3 BallVelocity() const;
    // Shown and hittable.
    static bool Visible(const Monster& monster);
    static bool Hittable(const Monster& monster);
    // Runs frames until `done` holds, at most `maxSeconds` of game time; false on time-out.
    template <typename Pred>
    bool RunUntil(Pred done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame); ++i) {
            if (done())
                return true;
            Frames(1);
        }
        return done();
    }

    Ball* ball = nullptr;

private:
    template <typename T>
    T* MakeMonster(const std::string& name);
};
