#pragma once

// Registers the game-flow components (manager, state machine, input, settings, start-up).
void RegisterGameComponents();
