#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/IngameManager.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UiSystem.h"

class Ball;

// How a table run is set up: the screen, the random state the game starts from, and further
// engine systems (an advert SDK, audio), added after input and the interface and before
// physics; those are the caller's and must outlive the run.
struct TableRunSettings {
    int width = 540;
    int height = 960;
    uint64_t seed = 5;
    std::vector<platform::EngineSystem*> extra = {};
};

// A real table scene ("Ingame" or "Minigame") headless, with touches, keys, the interface's
// buttons and physics, run at a fixed 60 frames per second, and played the way a player does:
// start a game, then put the live ball where a test wants it and play until something happens.
class TableRun {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit TableRun(TableRunSettings settings = {});
    ~TableRun();
    TableRun(const TableRun&) = delete;
    TableRun& operator=(const TableRun&) = delete;

    // Loads the scene again from its file; "" or the loader's error.
    std::string Load(const std::string& scene = "Ingame");
    void Seconds(float seconds);
    // Plays frames until `done` holds or `seconds` have passed; whether it holds at the end.
    template <typename Done>
    bool PlayUntil(float seconds, Done done) {
        for (int i = 0; i < Frames(seconds); ++i) {
            if (done())
                return true;
            engine.Frame(kFrame);
        }
        return done();
    }
    // A finger down and up at a screen point (pixels from the bottom-left corner).
    void TapAt(platform::Vector2 point);
    // A tap on the middle of the screen: the ready screen's full-screen start button.
    void TapStart();
    // Waits out the ready screen's start delay and taps its start button.
    void StartGame();
    // The state and the balls of the table loaded now (a mode button loads the other one).
    IngameState::STATE State() const;
    const std::vector<platform::Ref<Ball>>& Balls() const;
    // The ball in play, waiting up to 5 s for the next one to be launched after a loss; null
    // when none comes.
    Ball* LiveBall();
    // The live ball put at `position` moving at `velocity`; null when there is none.
    Ball* Shoot(platform::Vector3 position, platform::Vector3 velocity);

    platform::Engine engine;
    platform::InputSystem input;
    platform::UiSystem ui;
    platform::PhysicsSystem physics{platform::PhysicsSettings::LoadProject()};
    IngameManager* manager = nullptr;

private:
    static int Frames(float seconds) { return static_cast<int>(seconds / kFrame + 0.5f); }

    std::vector<platform::EngineSystem*> extra_;
};
