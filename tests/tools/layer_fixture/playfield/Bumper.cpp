#include "playfield/Bumper.h"

#include "game/IngameManager.h"
#include "platform/core/GameObject.h"
