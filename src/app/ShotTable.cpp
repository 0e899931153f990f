/*
 * Learns from played shots how likely each stroke is to reach a target, and picks the next stroke
 * from that. Record feeds the cells, HitChance reads one as a bell curve, Promise sums the chances
 * over the aims and Best compares the sums.
 */
#include "app/ShotTable.h"

#include <cmath>

void ShotTable::Record(int stroke, const std::vector<std::optional<float>>& crossings) {
    if (stroke < 0 || stroke >= strokes_)
        return;
    // Counted even when no line was crossed, so weak shots lower the reach in HitChance.
    ++shots_[static_cast<size_t>(stroke)];
    for (int line = 0; line < lines_ && line < static_cast<int>(crossings.size()); ++line) {
        if (!crossings[line])
            continue;
        Cell& cell = At(stroke, line);
        ++cell.crossed;
        // Running mean and sum of squares, with no shots stored: crossings 2 then 4 give mean 3
        // and squares 2, a variance of 2 / 2 = 1.
        const double delta = *crossings[line] - cell.mean;
        cell.mean += delta / cell.crossed;
        cell.squares += delta * (*crossings[line] - cell.mean);
    }
}

double ShotTable::HitChance(int stroke, int line, float x, float halfWidth) const {
    const int shots = Shots(stroke);
    const Cell& cell = At(stroke, line);
    if (shots == 0 || cell.crossed == 0)
        return 0.0;
    const double reach = static_cast<double>(cell.crossed) / shots;
    const double spread = std::sqrt(cell.squares / cell.crossed + kMinSpread * kMinSpread);
    const double scale = spread * std::sqrt(2.0);
    const double inside = 0.5 * (std::erf((x + halfWidth - cell.mean) / scale) -
                                 std::erf((x - halfWidth - cell.mean) / scale));
    return reach * inside;
}

double ShotTable::Promise(int stroke, const std::vector<Aim>& aims) const {
    double worth = 0.0;
    for (const Aim& aim : aims)
        worth += aim.worth * HitChance(stroke, aim.line, aim.x, aim.halfWidth);
    return worth;
}

int ShotTable::Best(const std::vector<int>& candidates, const std::vector<Aim>& aims) const {
    for (int stroke : candidates) {
        if (Shots(stroke) < kTrials)
            return stroke;
    }
    int best = -1;
    // Below zero, so a candidate that promises nothing can still be chosen.
    double bestWorth = -1.0;
    for (int stroke : candidates) {
        const double worth = Promise(stroke, aims);
        if (worth > bestWorth) {
            bestWorth = worth;
            best = stroke;
        }
    }
    return best;
}
