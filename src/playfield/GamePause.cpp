#include "playfield/GamePause.h"

#include "game/IngameManager.h"

bool GamePaused() {
    const IngameManager* manager = IngameManager::Instance();
    return manager && manager->Pause;
}
