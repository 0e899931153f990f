#pragma once

// Registers the reward-points components under their scene-file names. The service objects
// start before the game's components, so the client is configured when the boot flow starts.
void RegisterServiceComponents();
