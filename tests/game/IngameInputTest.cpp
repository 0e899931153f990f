/*
 * Feeds touches and keys into an InputSystem and checks which flippers respond and how many balls
 * are in play. The fixture adds that system to the engine, builds the scene, runs a frame and
 * starts a game, so each test begins with one ball. Injected input takes effect only as frames
 * run, so tests inject first and then step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GameFlowFixture.h"
#include "platform/input/InputSystem.h"

using platform::Vector2;

namespace {

class IngameInputTest : public GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        engine->AddSystem(&inputSystem);
        Build();
        Frames(1);
        StartGame();
    }
    // The engine holds a pointer to this fixture's input system, so it is removed before the base
    // class destroys the engine.
    void TearDown() override {
        engine->RemoveSystem(&inputSystem);
        GameFlowFixture::TearDown();
    }
    // The height is fixed because the rules under test depend on x alone.
    void Press(int finger, float x) { inputSystem.InjectTouch(finger, Vector2(x, 400.0f), true); }
    void Lift(int finger, float x) { inputSystem.InjectTouch(finger, Vector2(x, 400.0f), false); }

    platform::InputSystem inputSystem;
};

struct TouchCase {
    const char* name;
    std::vector<float> xs;  // one finger per entry, in touch order
    bool left;
    bool right;
};

class TouchRules : public IngameInputTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchRules, HeldTouchesPressTheFlipperOfTheirHalf) {
    const TouchCase& c = GetParam();
    for (size_t i = 0; i < c.xs.size(); ++i)
        Press(static_cast<int>(20 + i), c.xs[i]);
    // The first frame begins the touches; the second lets them count as held.
    Frames(2);
    EXPECT_EQ(leftFlipper->Activated(), c.left);
    EXPECT_EQ(rightFlipper->Activated(), c.right);
}

// With a width of 540, x = 270 counts as right and 269.5 as left. Only two touches are examined,
// so a third at 100 does not press the left flipper.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchRules,
    ::testing::Values(TouchCase{"LeftHalf", {100.0f}, true, false},
                      TouchCase{"RightHalf", {400.0f}, false, true},
                      TouchCase{"ExactMiddleIsRight", {270.0f}, false, true},
                      TouchCase{"JustLeftOfMiddle", {269.5f}, true, false},
                      TouchCase{"BothHalves", {100.0f, 400.0f}, true, true},
                      TouchCase{"TwoOnOneSide", {400.0f, 500.0f}, false, true},
                      TouchCase{"ThreeOnTheRight", {400.0f, 450.0f, 500.0f}, false, true},
                      TouchCase{"ThirdTouchIsNotExamined", {400.0f, 450.0f, 100.0f}, false, true},
                      TouchCase{"NoTouch", {}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The touch rule ignores a touch in the step it began; touches advance per physics step, so the
// press acts from the next step, not the next frame.
TEST_F(IngameInputTest, TouchThatJustBeganPressesFromTheNextStep) {
    // Frames of exactly one fixed step make each call advance the touches once.
    const float step = engine->clock().fixedDeltaTime;
    Press(20, 100.0f);
    engine->Frame(step);
    EXPECT_FALSE(leftFlipper->Activated());
    engine->Frame(step);
    EXPECT_TRUE(leftFlipper->Activated());
    Lift(20, 100.0f);
    engine->Frame(step);
    EXPECT_FALSE(leftFlipper->Activated());
}

TEST_F(IngameInputTest, PauseIgnoresTouchesAndKeysAndKeepsTheLastCommand) {
    Press(20, 100.0f);
    Frames(2);
    ASSERT_TRUE(leftFlipper->Activated());
    manager->Pause = true;
    // While paused, neither the lift nor the new touch gets through, so the left flipper stays
    // pressed and the right one stays at rest.
    Lift(20, 100.0f);
    Press(21, 400.0f);
    inputSystem.InjectKey(platform::Key::Q, true);
    Frames(2);
    EXPECT_TRUE(leftFlipper->Activated());
    EXPECT_FALSE(rightFlipper->Activated());
    EXPECT_EQ(BallCount(), 1u);
}

TEST_F(IngameInputTest, QAddsTwoExtraBallsOncePerPress) {
    ASSERT_GT(engine->clock().fixedDeltaTime * 60.0f, 0.0f);
    inputSystem.InjectKey(platform::Key::Q, true);
    // Holding the key for three frames adds one pair: 1 + 2 = 3.
    Frames(3);
    EXPECT_EQ(BallCount(), 3u);
    inputSystem.InjectKey(platform::Key::Q, false);
    // The release needs a frame of its own to be seen; the next press then brings the count to 5.
    Frames(1);
    inputSystem.InjectKey(platform::Key::Q, true);
    Frames(1);
    EXPECT_EQ(BallCount(), 5u);
}

TEST_F(IngameInputTest, GameOverSkipsTheTouchCheck) {
    state->ChangeState(IngameState::STATE::GAME_OVER);
    Press(20, 100.0f);
    // Two frames would be enough to press the flipper during play.
    Frames(2);
    EXPECT_FALSE(leftFlipper->Activated());
}

TEST_F(IngameInputTest, KeysPressTheFlippersThroughTheirVirtualTouches) {
    inputSystem.InjectKey(platform::Key::M, true);
    // The key acts through a virtual touch, so it is given the same two frames as a finger.
    Frames(2);
    EXPECT_TRUE(rightFlipper->Activated());
    EXPECT_FALSE(leftFlipper->Activated());
}

}  // namespace
