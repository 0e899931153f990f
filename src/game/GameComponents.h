#pragma once

// Registers the game-flow components (manager, state machine, input, settings, start-up, camera,
// sound and effects) and the target animators' state callback.
void RegisterGameComponents();
