/*
 * Reads the current table's Pause flag; no table means not paused.
 */
#include "playfield/GamePause.h"

#include "playfield/TableHub.h"

bool GamePaused() {
    const TableHub* manager = TableHub::Current();
    return manager && manager->Pause;
}
