#pragma once

// Makes the monster and mini-board components loadable from scene files.
void RegisterMonsterComponents();
