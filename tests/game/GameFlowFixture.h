#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/IngameInput.h"
#include "game/IngameManager.h"
#include "game/IngameState.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsSystem.h"
#include "playfield/Ball.h"
#include "playfield/BallControl.h"
#include "playfield/Flipper.h"
#include "playfield/PinballBoard.h"
#include "ui/IngameUIManager.h"

// A small game scene built by hand: the manager object (manager, state machine, input, ball
// control), the interface, PlatformRoot/Stage01 with the board, two hinged flippers, a start-ball
// template and two extra-ball templates (inactive, layer "Ball"), and BallRoot. The manager names
// the board and the mode as a scene file does, and the scene is named after the mode.
class GameFlowFixture : public ::testing::Test {
protected:
    using STATE = IngameState::STATE;
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // Builds the scene; call from SetUp of a derived fixture to choose the mode. The scene is
    // named after the mode unless `sceneName` is given.
    void Build(bool minigame = false, const std::string& sceneName = {});
    // Adds a physics system (project settings) before the first frame.
    void AddPhysics();

    void Frames(int count);
    void Seconds(float seconds);
    STATE State() const { return state->CurrState(); }
    size_t BallCount() const { return ballControl->CurrentBallList().size(); }
    Ball* ListedBall(size_t index) const { return ballControl->CurrentBallList().at(index).get(); }
    // Starts a game from the ready screen (as the start button does).
    void StartGame();
    // Drains the first listed ball as the drain trigger would.
    void DrainFirstBall();

    platform::GameObject* MakeBallTemplate(const std::string& name, float maximumSpeed);
    platform::GameObject* MakeFlipper(const std::string& name, const platform::Vector3& pivot,
                                      float pressed);

    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::PhysicsSystem> physics;
    IngameManager* manager = nullptr;
    IngameState* state = nullptr;
    IngameInput* input = nullptr;
    BallControl* ballControl = nullptr;
    IngameUIManager* ui = nullptr;
    PinballBoard* board = nullptr;
    Flipper* leftFlipper = nullptr;
    Flipper* rightFlipper = nullptr;
    Ball* startTemplate = nullptr;
    platform::GameObject* ballRoot = nullptr;
};
