#pragma once

#include <string>
#include <vector>

#include "game/IngameManager.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UiSystem.h"

// The real "Ingame" scene headless on a screen of the given size, with touches, keys, the
// interface's buttons and physics, run at a fixed 60 frames per second. Extra engine systems
// (an advert SDK) are the caller's and must outlive this run.
class IngameSceneRun {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    IngameSceneRun(int width, int height, std::vector<platform::EngineSystem*> extra = {});
    ~IngameSceneRun();

    // Loads the scene again from its file; "" or the loader's error.
    std::string Load();
    void Seconds(float seconds);
    // A finger down and up at a screen point (pixels from the bottom-left corner).
    void TapAt(platform::Vector2 point);
    // Waits out the ready screen's start delay and taps its middle.
    void StartGame();
    IngameState::STATE State() const { return manager->StateCtrl->CurrState(); }

    platform::Engine engine;
    platform::InputSystem input;
    platform::UiSystem ui;
    platform::PhysicsSystem physics{platform::PhysicsSettings::LoadProject()};
    IngameManager* manager = nullptr;

private:
    std::vector<platform::EngineSystem*> extra_;
};
