#include "playfield/GamePause.h"

#include "playfield/TableHub.h"

bool GamePaused() {
    const TableHub* manager = TableHub::Instance();
    return manager && manager->Pause;
}
