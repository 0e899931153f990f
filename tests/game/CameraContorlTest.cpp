/*
 * Checks how the camera controller follows a ball between zones, zooms out for several balls,
 * shakes, and returns to its start pose. Tests place the ball by hand, let time pass and compare
 * the camera's position, size or rotation with values worked out from the constants below. A
 * followed game needs a listed ball, then Initialize with the three limits, then Pause(false).
 * Most final positions are compared exactly, so a glide has to land on its goal and not just come
 * close.
 */
#include <gtest/gtest.h>

#include "GameFlowFixture.h"
#include "platform/core/Math.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "playfield/CameraContorl.h"

using platform::Vector3;
using FOLLOW = CameraContorl::FOLLOW;

namespace {

const Vector3 kStart{0.0f, 80.0f, 30.0f};
const Vector3 kAngle{70.0f, 0.0f, 0.0f};
const Vector3 kMulti{0.0f, 90.0f, 45.0f};
constexpr float kStartSize = 40.0f;
constexpr float kMultiSize = 60.0f;
constexpr float kDelay = 0.5f;
// The three limits are offsets added to the start position. The left and right ones differ in
// size, so mixing them up would show.
constexpr float kLeftMax = -9.0f;
constexpr float kRightMax = 8.0f;
constexpr float kTopMax = 35.0f;

// A game scene with the camera controller on an orthographic camera. The glides use the
// straight-line curve so that their progress can be read off the camera's position.
class CameraContorlTest : public GameFlowFixture {
protected:
    // The camera and the blur are added before the controller, and the controller's settings are
    // filled in before the first frame runs.
    void SetUp() override {
        GameFlowFixture::SetUp();
        Build();
        platform::GameObject* object = engine->CreateObject("Main Camera");
        camera = object->AddComponent<platform::Camera>();
        camera->orthographicSize = kStartSize;
        object->AddComponent<platform::BlurEffect>();
        control = object->AddComponent<CameraContorl>();
        control->CurveMove = platform::EasingCurve();
        control->CamMoveDelay = kDelay;
        control->StartPosition = kStart;
        control->StartAngle = kAngle;
        control->StartCamSize = kStartSize;
        control->MultiCamPosition = kMulti;
        control->MultiCamSize = kMultiSize;
        Frames(1);
    }

    // Lists a ball at (x, 0, z) and starts a followed game with it.
    Ball* StartWithBallAt(float x, float z) {
        ballControl->CreateTestBall(Vector3(x, 0.0f, z), Vector3(0.0f));
        control->Initialize(kLeftMax, kRightMax, kTopMax);
        control->Pause(false);
        // The ball just created is the last in the list, even when others were there before it.
        return ListedBall(BallCount() - 1);
    }
    // The ball jumps to the spot, so a test can cross a zone border within one frame.
    static void MoveBall(Ball* ball, float x, float z) {
        ball->transform().SetPosition(Vector3(x, 0.0f, z));
    }
    Vector3 CameraPosition() const { return control->transform().position(); }

    platform::Camera* camera = nullptr;
    CameraContorl* control = nullptr;
};

TEST_F(CameraContorlTest, CrossingToTheRightStartsOneGlideThatRunsToTheEnd) {
    // An x of 10 is still inside the centre zone, whose side borders lie at 15.
    Ball* ball = StartWithBallAt(10.0f, 30.0f);
    Frames(3);
    EXPECT_EQ(control->CurrBallFollow(), FOLLOW::CENTER);
    EXPECT_EQ(CameraPosition(), kStart);

    MoveBall(ball, 20.0f, 30.0f);
    Frames(1);
    EXPECT_EQ(control->CurrBallFollow(), FOLLOW::RIGHT);
    // Further steps on the right must not restart the glide: halfway through it the camera
    // has covered half the way.
    MoveBall(ball, 24.0f, 30.0f);
    Seconds(kDelay / 2);
    EXPECT_NEAR(CameraPosition().x, kRightMax / 2, 0.5f);
    // Another full delay is twice what the glide has left, so it must be over.
    Seconds(kDelay);
    EXPECT_EQ(CameraPosition(), kStart + Vector3(kRightMax, 0.0f, 0.0f));
}

struct ZoneCase {
    float x, z;
    FOLLOW zone;
    Vector3 offset;
};

// The cases pin the borders closely: x = 15 is already right while 14.9 is centre, and z = 70 is
// already top while 69.9 is not.
TEST_F(CameraContorlTest, EveryZoneHasItsFraming) {
    const ZoneCase cases[] = {
        {15.0f, 30.0f, FOLLOW::RIGHT, {kRightMax, 0, 0}},
        {20.0f, 70.0f, FOLLOW::RIGHT_TOP, {kRightMax, 0, kTopMax}},
        {-15.0f, 30.0f, FOLLOW::LEFT, {kLeftMax, 0, 0}},
        {-22.0f, 85.0f, FOLLOW::LEFT_TOP, {kLeftMax, 0, kTopMax}},
        {0.0f, 70.0f, FOLLOW::CENTER_TOP, {0, 0, kTopMax}},
        {14.9f, 69.9f, FOLLOW::CENTER, {0, 0, 0}},
        {-14.9f, -10.0f, FOLLOW::CENTER, {0, 0, 0}},
    };
    Ball* ball = StartWithBallAt(0.0f, 30.0f);
    for (const ZoneCase& c : cases) {
        // Each case starts again from the centre framing, so its result does not depend on the
        // case before.
        control->SetContinue();
        MoveBall(ball, c.x, c.z);
        Frames(1);
        EXPECT_EQ(control->CurrBallFollow(), c.zone) << c.x << ", " << c.z;
        Seconds(kDelay + 0.1f);
        EXPECT_EQ(CameraPosition(), kStart + c.offset) << c.x << ", " << c.z;
    }
}

TEST_F(CameraContorlTest, RisingPastTheTopOnTheRightRedirectsTheGlide) {
    Ball* ball = StartWithBallAt(20.0f, 30.0f);
    // The glide to the right is only half done when the ball rises. The new glide must still end
    // with both offsets, at x = 8 and z = 65.
    Seconds(kDelay / 2);
    MoveBall(ball, 20.0f, 75.0f);
    Frames(1);
    EXPECT_EQ(control->CurrBallFollow(), FOLLOW::RIGHT_TOP);
    Seconds(kDelay + 0.1f);
    EXPECT_EQ(CameraPosition(), kStart + Vector3(kRightMax, 0.0f, kTopMax));
}

TEST_F(CameraContorlTest, NoFollowingWhilePausedOrAfterGameOver) {
    Ball* ball = StartWithBallAt(0.0f, 30.0f);
    control->Pause(true);
    MoveBall(ball, 20.0f, 30.0f);
    Seconds(1.0f);
    EXPECT_EQ(CameraPosition(), kStart);
    control->Pause(false);
    // No frame runs between the end of the pause and this call, so the ball waiting at x = 20 gets
    // no chance to start a glide.
    control->GameOverCamera();
    Seconds(1.0f);
    EXPECT_EQ(CameraPosition(), kStart);
    EXPECT_EQ(control->CurrBallFollow(), FOLLOW::CENTER);
}

TEST_F(CameraContorlTest, MultiBallGlidesOutOnceAndBlendsBackFromTheMultiFraming) {
    Ball* ball = StartWithBallAt(0.0f, 30.0f);
    control->CheckCameraMode(2);
    EXPECT_TRUE(control->MultiBall());
    Seconds(kDelay / 2);
    control->CheckCameraMode(3);   // a third ball must not restart the glide
    MoveBall(ball, 20.0f, 80.0f);  // and zone following is off meanwhile
    // This is 0.55 s after the first call, enough for one glide of 0.5 s. A restart by the third
    // ball would have left the camera short of the goal, only 0.3 s into its glide.
    Seconds(kDelay / 2 + 0.05f);
    EXPECT_EQ(CameraPosition(), kMulti);
    EXPECT_EQ(camera->orthographicSize, kMultiSize);
    EXPECT_EQ(control->CurrBallFollow(), FOLLOW::CENTER);
    // The factor is the current size over the start size: 60 / 40 = 1.5.
    EXPECT_FLOAT_EQ(control->GetMiniBoardSize(), kMultiSize / kStartSize);

    // The ball goes back to the centre first, so that the return leads to the start pose and not
    // to a side framing.
    MoveBall(ball, 0.0f, 30.0f);
    control->CheckCameraMode(1);
    EXPECT_FALSE(control->MultiBall());
    // Switching back must not make the camera jump; it leaves the multi framing only as time
    // passes.
    EXPECT_EQ(CameraPosition(), kMulti);
    Seconds(kDelay / 2);
    EXPECT_GT(camera->orthographicSize, kStartSize);
    EXPECT_LT(camera->orthographicSize, kMultiSize);
    Seconds(kDelay / 2 + 0.05f);
    EXPECT_EQ(CameraPosition(), kStart);
    EXPECT_EQ(camera->orthographicSize, kStartSize);
    EXPECT_EQ(control->GetMiniBoardSize(), 1.0f);
}

// A count of zero is not treated as a return to one ball, so the wide framing stays.
TEST_F(CameraContorlTest, NoBallsLeftChangesNothing) {
    StartWithBallAt(0.0f, 30.0f);
    control->CheckCameraMode(2);
    Seconds(kDelay + 0.1f);
    control->CheckCameraMode(0);
    Seconds(kDelay + 0.1f);
    EXPECT_TRUE(control->MultiBall());
    EXPECT_EQ(camera->orthographicSize, kMultiSize);
}

TEST_F(CameraContorlTest, GameOverRestoresTheZoomOnlyWhenItWasChanged) {
    Ball* ball = StartWithBallAt(20.0f, 30.0f);
    Seconds(kDelay + 0.1f);
    const Vector3 right = CameraPosition();
    // The zoom was never changed in this first half, so the event has nothing to restore and the
    // camera stays on the right.
    manager->ObjectOff.Raise();
    Frames(2);
    EXPECT_EQ(CameraPosition(), right);  // a reset would have jumped to the multi framing
    EXPECT_EQ(camera->orthographicSize, kStartSize);

    MoveBall(ball, 0.0f, 30.0f);
    control->CheckCameraMode(2);
    Seconds(kDelay + 0.1f);
    // Now the wide framing is active, and the same event has to bring back both the position and
    // the size.
    control->GameOverCamera();
    manager->ObjectOff.Raise();
    Seconds(kDelay + 0.1f);
    EXPECT_EQ(CameraPosition(), kStart);
    EXPECT_EQ(camera->orthographicSize, kStartSize);
}

TEST_F(CameraContorlTest, EveryGameSubscribesTheResetOnce) {
    StartWithBallAt(0.0f, 30.0f);
    control->Initialize(kLeftMax, kRightMax, kTopMax);
    control->Initialize(kLeftMax, kRightMax, kTopMax);
    // Three calls of Initialize leave a single subscription; otherwise one event would run the
    // reset several times.
    EXPECT_EQ(manager->ObjectOff.Count(), 1u);
}

TEST_F(CameraContorlTest, ContinueStopsTheGlideAndReturnsToTheStartPose) {
    Ball* ball = StartWithBallAt(20.0f, 30.0f);
    Seconds(kDelay / 2);
    // The pause comes first, because the ball is still at x = 20 and would otherwise start a new
    // glide at once.
    control->Pause(true);
    control->SetContinue();
    EXPECT_EQ(CameraPosition(), kStart);
    // A whole delay passes to show that the old glide was stopped, not just moved back for a
    // moment.
    Seconds(kDelay);
    EXPECT_EQ(CameraPosition(), kStart);
    EXPECT_EQ(control->CurrBallFollow(), FOLLOW::CENTER);

    // Following resumes with the next play and picks the right side again.
    control->Pause(false);
    MoveBall(ball, 20.0f, 30.0f);
    Seconds(kDelay + 0.1f);
    EXPECT_EQ(CameraPosition(), kStart + Vector3(kRightMax, 0.0f, 0.0f));
}

TEST_F(CameraContorlTest, ShakeTipsTheCameraAndEndsExactlyAtTheStartAngle) {
    StartWithBallAt(0.0f, 30.0f);
    // The shake is judged by rotation, and afterwards the camera must be back at precisely this
    // value.
    const platform::Quaternion rest = platform::QuaternionFromEuler(kAngle);
    control->ShakeCamera();
    control->ShakeCamera();  // overlapping shakes
    Seconds(0.08f);
    EXPECT_EQ(control->transform().rotation(), rest);  // the first 0.1 s are still

    float lowest = kAngle.x;
    float highest = kAngle.x;
    // Each frame is sampled because the lowest and highest tilt fall at moments the test does not
    // know beforehand.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        const float x = control->transform().eulerAngles().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    // From 70 degrees the dip must reach 69 or lower but not pass 67. The lower bound holds for
    // two shakes at once, so their tilts may not pile up beyond it.
    EXPECT_LE(lowest, kAngle.x - 1.0f + 1e-3f);
    EXPECT_GE(lowest, kAngle.x - 3.0f - 1e-3f);
    // The camera also has to swing past its rest angle the other way.
    EXPECT_GT(highest, kAngle.x);
    Seconds(0.3f);
    EXPECT_EQ(control->transform().rotation(), rest);
}

}  // namespace
