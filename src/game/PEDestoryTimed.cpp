#include "game/PEDestoryTimed.h"
