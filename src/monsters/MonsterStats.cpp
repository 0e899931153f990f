/*
 * Holds the shared monster tallies, which start at zero and only ever grow.
 */
#include "monsters/MonsterStats.h"

MonsterStats::Counts MonsterStats::counts;

void MonsterStats::Print(std::FILE* out) {
    std::fprintf(out, "monsters_spawned: %lld\n", counts.spawned);
    std::fprintf(out, "monsters_hit: %lld\n", counts.hit);
    std::fprintf(out, "monsters_killed: %lld\n", counts.killed);
}
