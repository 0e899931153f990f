#pragma once

// True while the loaded game scene's manager holds the table paused (ready screen, mini board);
// timed table elements wait while it holds. False outside a game scene.
bool GamePaused();
