#pragma once

#include <vector>

#include "monsters/Monster.h"
#include "platform/core/Math.h"

// The monster that walks a route: it appears on the route's first waypoint, walks from waypoint
// to waypoint with a rest and a turn at each, and stands at the last one. Its collider is solid:
// the ball bounces off and is then pressed down onto the table.
class CatMonster : public Monster {
public:
    // A leg ends when the last position lies this close to its waypoint.
    static constexpr float kArriveDistance = 2.0f;
    static constexpr float kRestTime = 1.0f;
    // How long a hit keeps the collider off.
    static constexpr float kHitColliderOffTime = 0.2f;

    void OnCollisionEnter(const platform::Collision& collision) override;

    void Init() override;
    platform::Sequence Generate() override;
    void HitAnimationDone() override;
    platform::Sequence HitAnimation() override;
    void Bound(platform::Rigidbody& _rig) override;

    // Builds the waypoints from the route's children the first time; later routes are ignored.
    void MakeWay(platform::GameObject* _route, int _id);
    platform::Sequence Move();

    const std::vector<platform::Vector3>& WayPoints() const { return wayPoints; }
    int WayIdx() const { return wayIdx; }
    int RouteID() const { return routeID; }

private:
    // Turns about the vertical axis so that the cat faces `point`.
    void FaceTowards(const platform::Vector3& point);
    // True once `pos` has reached or passed `target` along x or along z, moving by `velocity`.
    static bool Reached(const platform::Vector3& pos, const platform::Vector3& target,
                        const platform::Vector3& velocity);

    std::vector<platform::Vector3> wayPoints;
    int wayIdx = 0;
    int routeID = 0;
};
