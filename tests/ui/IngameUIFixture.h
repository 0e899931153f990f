#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/IngameManager.h"
#include "game/IngameState.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"
#include "ui/IngameUIManager.h"

// A game scene reduced to what the interface talks to: the manager object (manager, state
// machine, an empty ball control) and the interface with its panels, texts, six life icons, a
// pool of three pop-up texts and the option toggles, in the main game scene unless MinigameScene()
// says otherwise (named and marked as the scene files do). The interface is built inactive and
// woken once its fields are set, as a scene file would do.
class IngameUIFixture : public ::testing::Test {
protected:
    using STATE = IngameState::STATE;
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr int kPoolSize = 3;
    static constexpr int kIconCount = 6;

    void SetUp() override;
    void TearDown() override;
    // The scene plays the mini game: the main game unless a test says otherwise.
    virtual bool MinigameScene() const { return false; }

    // Wakes the sound manager, the game manager and the interface, in the order of the scene files
    // (the first frame enters READY); call after choosing the language or the stored options.
    void Wake();
    void Frames(int count);
    void Seconds(float seconds);
    STATE State() const { return state->CurrState(); }
    // Starts a game from the ready screen, past the start button's guard.
    void StartGame();
    // What the game flow does at a new game and at game over, without the state machine: the
    // session starts or keeps its best, then the interface shows it.
    // As the game does when a ball is lost: the session loses a life, the interface shows it.
    bool LoseLife();
    void ShowNewGame();
    void ShowGameOver();
    bool Shown(const platform::GameObject* object) const { return object->activeSelf(); }
    int ShownIcons() const;

    std::unique_ptr<platform::Engine> engine;
    IngameManager* manager = nullptr;
    IngameState* state = nullptr;
    IngameUIManager* ui = nullptr;
    platform::GameObject* uiRoot = nullptr;
    platform::GameObject* scorePanel = nullptr;
    platform::GameObject* bestPanel = nullptr;
    platform::GameObject* livesPanel = nullptr;
    platform::GameObject* gameOverPanel = nullptr;
    platform::GameObject* continueBtn = nullptr;
    platform::GameObject* readyObj = nullptr;
    platform::GameObject* readyBottom = nullptr;
    platform::GameObject* timeObject = nullptr;
    platform::GameObject* opBack = nullptr;
    platform::GameObject* opIcon = nullptr;
    platform::GameObject* opSound = nullptr;
    platform::GameObject* opVibe = nullptr;
    platform::Text* scoreText = nullptr;
    platform::Text* countingText = nullptr;
    platform::Text* startGuide = nullptr;
    platform::Text* highScore = nullptr;
    platform::Text* myScore = nullptr;
    platform::Text* inHighScore = nullptr;
    platform::TextMesh* pool[kPoolSize] = {};
    platform::TextMesh* boardText = nullptr;

private:
    platform::GameObject* Child(platform::GameObject* parent, const std::string& name,
                                bool active = true);
    platform::Text* TextChild(platform::GameObject* parent, const std::string& name,
                              bool active = true);
    platform::TextMesh* PopupText(const std::string& name);
    void BuildManager();
    void BuildInterface();
};
