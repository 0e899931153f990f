#pragma once

// Makes the ball, ball control, drain, flipper, plunger and board loadable from scene files.
void RegisterPlayfieldComponents();
