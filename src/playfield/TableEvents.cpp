/*
 * Packs a table element's score into one ScoreHit for the Scored listeners.
 */
#include "playfield/TableEvents.h"

void TableEvents::Score(const platform::Vector3& position, int points, ScoreKind kind) {
    Scored.Raise(ScoreHit{points, position, kind});
}
