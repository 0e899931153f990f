/*
 * Checks the board's random choice of an extra ball and its default launch speed on a bare engine,
 * without a scene.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "playfield/Ball.h"
#include "playfield/PinballBoard.h"

namespace {

TEST(PinballBoard, RandomExtraBallIsUniformOverTheTemplates) {
    platform::Engine engine;
    // A fixed seed makes the draws repeat, so the counts below cannot fail now and then.
    platform::Random::InitState(5);
    auto* board = engine.CreateObject("Stage01")->AddComponent<PinballBoard>();
    EXPECT_EQ(board->GetRandomExBall(), nullptr);
    Ball* only = engine.CreateObject("A")->AddComponent<Ball>();
    board->ExBalls = {only};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(board->GetRandomExBall(), only);
    Ball* second = engine.CreateObject("B")->AddComponent<Ball>();
    Ball* third = engine.CreateObject("C")->AddComponent<Ball>();
    board->ExBalls = {only, second, third};
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        Ball* picked = board->GetRandomExBall();
        counts[picked == only ? 0 : picked == second ? 1 : 2]++;
    }
    // 3000 draws over three balls give 1000 each with a standard deviation of about 26, so 120
    // leaves ample room yet catches a skewed choice.
    for (int c : counts)
        EXPECT_NEAR(c, 1000, 120);
}

TEST(PinballBoard, DefaultLaunchSpeedIs35) {
    platform::Engine engine;
    EXPECT_FLOAT_EQ(engine.CreateObject("Stage01")->AddComponent<PinballBoard>()->StartShootForce,
                    35.0f);
}

}  // namespace
