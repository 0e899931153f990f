#pragma once

// Makes the in-game interface classes loadable from scene files.
void RegisterUiGameComponents();
