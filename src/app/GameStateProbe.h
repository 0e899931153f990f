#pragma once

#include <optional>
#include <string>

#include "game/IngameState.h"
#include "platform/replay/Replay.h"

// Reads what a replay checks from the loaded game scene: score, lives and every ball's position
// and velocity; and which mode and state the game is in.
class GameStateProbe {
public:
    static platform::ReplayCheckpoint Take();
    // "main" or "mini", or nothing outside a game scene.
    static std::optional<std::string> Mode();
    static std::optional<IngameState::STATE> State();
    static int Score();
};
