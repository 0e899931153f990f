/*
 * Checks how a cat figure turns its body and head towards a ball, for figures on either side of
 * the table. Most cases call the look function directly with a position and compare the resulting
 * local rotations of the two parts. The last test lets frames run instead, so the figure has to
 * find the ball in the game's list by itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "MonsterFixture.h"
#include "monsters/CatLook.h"
#include "platform/core/Transform.h"

using platform::Vector3;

namespace {

class CatLookTest : public MonsterFixture {
protected:
    CatLook* MakeFigure(bool isLeft, float x) {
        platform::GameObject* object = engine->CreateObject("Figure", root);
        // The object stays off until its side and parts are set, because a left figure has its
        // limits already mirrored once it is switched on.
        object->SetActive(false);
        object->transform().SetPosition({x, 0.0f, 0.0f});
        platform::GameObject* body = engine->CreateObject("Body", object);
        platform::GameObject* head = engine->CreateObject("Head", object);
        head->transform().SetLocalEulerAngles({350.0f, 0.0f, 0.0f});
        auto* look = object->AddComponent<CatLook>();
        look->IsLeft = isLeft;
        look->Body = body;
        look->Head = head;
        object->SetActive(true);
        return look;
    }
    static bool RotationIs(const platform::GameObject& part, const Vector3& euler) {
        // For unit quaternions the dot product is the cosine of half the angle between them. The
        // absolute value is taken because q and -q are the same rotation. The bound 0.99999 allows
        // about half a degree of difference.
        const platform::Quaternion expected = platform::QuaternionFromEuler(euler);
        return std::abs(glm::dot(expected, part.transform().localRotation())) > 0.99999f;
    }
};

// Right figures at x 20, left ones at x -20; the head rests at x angle 350, which the tilt
// reads as -10. atan(1/2) = 26.565 degrees.
TEST_F(CatLookTest, TurnAndTiltTowardsTheBall) {
    struct Case {
        bool isLeft;
        Vector3 ball;
        float bodyTurn;
        float headTurn;
        float headX;
    };
    // In the first case the ball is 10 to the side and 5 up the table, so the body turns by
    // atan(5/10), 26.565 degrees, and the head stops at its limit of 20. Being 1 higher already
    // gives the full tilt of 5, from -10 to -5. At equal height the head keeps its resting -10.
    const Case cases[] = {
        {false, {10, 1, 5}, 26.565f, 20.0f, -5.0f},
        {false, {10, 1, -5}, -26.565f, -10.0f, -5.0f},  // ball below the figure: negated
        {false, {20, 0, 30}, 40.0f, 20.0f, -10.0f},     // clamped to the upper limits
        {false, {20, 0, 0}, 0.0f, 0.0f, -10.0f},        // no direction, no turn
        {false, {10, -3, 30}, 40.0f, 20.0f, -15.0f},    // ball lower than the figure
        {true, {-10, 1, 5}, -26.565f, -20.0f, -5.0f},   // left: mirrored sign and limits
        {true, {-10, -1, -5}, 26.565f, 10.0f, -15.0f},
    };
    for (const Case& c : cases) {
        // A new figure for each case starts from the resting pose, so no turn carries over.
        CatLook* look = MakeFigure(c.isLeft, c.isLeft ? -20.0f : 20.0f);
        look->LookAt(c.ball);
        EXPECT_TRUE(RotationIs(*look->Body, {0.0f, 0.0f, c.bodyTurn}))
            << "body, ball " << c.ball.x << "," << c.ball.z;
        EXPECT_TRUE(RotationIs(*look->Head, {c.headX, 0.0f, c.headTurn}))
            << "head, ball " << c.ball.x << "," << c.ball.z;
    }
}

TEST_F(CatLookTest, LeftFigureMirrorsItsLimits) {
    CatLook* look = MakeFigure(true, -20.0f);
    // Mirroring negates the limits and swaps their ends: the right figure's upper 40 and 20 become
    // the lower -40 and -20. The up and down range is symmetric and reads the same on both sides.
    EXPECT_FLOAT_EQ(look->BodyAngleLimitMin, -40.0f);
    EXPECT_FLOAT_EQ(look->BodyAngleLimitMax, 30.0f);
    EXPECT_FLOAT_EQ(look->HeadAngleLimitMin, -20.0f);
    EXPECT_FLOAT_EQ(look->HeadAngleLimitMax, 10.0f);
    EXPECT_FLOAT_EQ(look->HeadUpdownLimitMin, -5.0f);
    EXPECT_FLOAT_EQ(look->HeadUpdownLimitmax, 5.0f);
}

TEST_F(CatLookTest, FollowsTheFirstBallInPlayAndRestsWithoutOne) {
    CatLook* look = MakeFigure(false, 20.0f);
    Frames(1);
    EXPECT_TRUE(RotationIs(*look->Body, {0.0f, 0.0f, 0.0f})) << "no ball: resting pose";
    StartGame();
    Frames(1);
    ASSERT_GE(BallCount(), 1u);
    // This is the ball position of the first table case, so one frame without a direct call must
    // produce the same body turn.
    ListedBall(0)->transform().SetPosition({10, 1, 5});
    Frames(1);
    EXPECT_TRUE(RotationIs(*look->Body, {0.0f, 0.0f, 26.565f}));
}

}  // namespace
