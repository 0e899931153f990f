/*
 * Builds a small scene of box and cylinder colliders, lets BallDensity map it, and compares the
 * mark of each grid cell with an answer worked out separately here. That answer takes the cell's
 * centre into a collider's local space and compares it with the collider's plain size, so turning
 * and scaling enter only through the transform. The scene is complete before MapTable is called,
 * and the marks are read after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/BallDensity.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"

using platform::Vector3;

namespace {

// Cells are one unit wide and counted from the minimum corner, so column 0 has its centre at kMinX
// + 0.5. The height is the same for every cell.
Vector3 CellCentre(int col, int row) {
    return {BallDensity::kMinX + static_cast<float>(col) + 0.5f, BallDensity::kSampleY,
            BallDensity::kMinZ + static_cast<float>(row) + 0.5f};
}

// The inverse transform undoes the pose and scale of the whole parent chain, which leaves an
// axis-aligned test. Faces count as inside: the lane's x size of 8 accepts -4 to 4 around its
// centre.
bool InBox(const platform::BoxCollider& box, const Vector3& p) {
    const Vector3 local = box.transform().InverseTransformPoint(p) - box.center();
    return glm::all(glm::lessThanEqual(glm::abs(local), box.size() * 0.5f));
}

// The cylinder's axis is its local y. With height 4 and radius 2.6 the post accepts up to 2 above
// or below its centre and a squared distance of up to 6.76 from the axis.
bool InCylinder(const platform::CylinderCollider& cylinder, const Vector3& p) {
    const Vector3 d = cylinder.transform().InverseTransformPoint(p) - cylinder.center();
    return std::abs(d.y) <= cylinder.height() * 0.5f &&
           d.x * d.x + d.z * d.z <= cylinder.radius() * cylinder.radius();
}

platform::Quaternion TurnedY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vector3(0.0f, 1.0f, 0.0f));
}

// Turned, scaled and offset colliders under a turned, scaled parent, a trigger over a wall and a
// disabled box: every cell is marked as testing its centre against every collider would mark it.
TEST(BallDensityTest, MarksTheCellsWhoseCentresLieInsideTheColliders) {
    platform::Engine engine;
    platform::GameObject* parent = engine.CreateObject("Table");
    parent->transform().SetLocalPosition({2.0f, 0.0f, 30.0f});
    parent->transform().SetLocalRotation(TurnedY(17.0f));
    parent->transform().SetLocalScale({1.5f, 1.0f, 0.8f});

    platform::GameObject* wallObject = engine.CreateObject("Wall");
    wallObject->transform().SetParent(&parent->transform(), false);
    wallObject->transform().SetLocalPosition({-6.0f, 1.0f, 4.0f});
    wallObject->transform().SetLocalRotation(TurnedY(-40.0f));
    auto* wall = wallObject->AddComponent<platform::BoxCollider>();
    wall->SetSize({0.8f, 3.0f, 22.0f});
    wall->SetCenter({0.5f, 0.0f, -1.0f});

    platform::GameObject* laneObject = engine.CreateObject("Lane");
    laneObject->transform().SetParent(&parent->transform(), false);
    laneObject->transform().SetLocalPosition({-5.0f, 0.0f, 2.0f});
    auto* lane = laneObject->AddComponent<platform::BoxCollider>();
    lane->SetSize({8.0f, 2.0f, 2.0f});
    lane->SetCenter({0.0f, 1.0f, 0.0f});
    lane->SetTrigger(true);

    platform::GameObject* postObject = engine.CreateObject("Post");
    postObject->transform().SetLocalPosition({12.3f, 0.0f, 60.7f});
    auto* post = postObject->AddComponent<platform::CylinderCollider>();
    post->SetRadius(2.6f);
    post->SetHeight(4.0f);

    platform::GameObject* offObject = engine.CreateObject("Off");
    offObject->transform().SetLocalPosition({-20.0f, 1.0f, 80.0f});
    auto* off = offObject->AddComponent<platform::BoxCollider>();
    off->SetSize({6.0f, 3.0f, 6.0f});
    // This box is left out of the expected value below, so a cell marked on its account fails the
    // comparison.
    off->SetEnabled(false);

    BallDensity density;
    density.MapTable();
    int solid = 0;
    int trigger = 0;
    for (int row = 0; row < BallDensity::kHeight; ++row) {
        for (int col = 0; col < BallDensity::kWidth; ++col) {
            const Vector3 p = CellCentre(col, row);
            // Solid is asked first, so a cell inside both the wall and the lane must be 1, not 2.
            const int expected = InBox(*wall, p) || InCylinder(*post, p) ? 1
                                 : InBox(*lane, p)                       ? 2
                                                                         : 0;
            ASSERT_EQ(density.mark(col, row), expected) << "cell " << col << ", " << row;
            solid += expected == 1;
            trigger += expected == 2;
        }
    }
    // If nothing were marked and nothing expected, all cells would still agree; these minimums
    // make sure both kinds of collider really cover part of the grid.
    EXPECT_GT(solid, 30);
    EXPECT_GT(trigger, 10);
}

}  // namespace
