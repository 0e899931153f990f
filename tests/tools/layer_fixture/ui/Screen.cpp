#include "game/IngameManager.h"
#include "playfield/Bumper.h"
#include "ui/Screen.h"
