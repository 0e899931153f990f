#pragma once

#include <cstdio>

// Run-wide tallies of monster events for the headless run figures: how many monsters appeared,
// how many ball hits they took and how many the ball destroyed.
class MonsterStats {
public:
    struct Counts {
        long long spawned = 0;
        long long hit = 0;
        long long killed = 0;
    };

    static void CountSpawn() { counts.spawned += 1; }
    static void CountHit() { counts.hit += 1; }
    static void CountKill() { counts.killed += 1; }
    static const Counts& Get() { return counts; }
    // Writes "monsters_spawned: N", "monsters_hit: N" and "monsters_killed: N" lines.
    static void Print(std::FILE* out);

private:
    static Counts counts;
};
