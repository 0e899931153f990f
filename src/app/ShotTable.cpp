#include "app/ShotTable.h"

#include <cmath>

int ShotTable::BinOf(float along) {
    const int bin = static_cast<int>(std::floor((along - kFirstAlong) / kBinWidth));
    return bin >= 0 && bin < kBins ? bin : -1;
}

void ShotTable::Record(int bin, const std::vector<std::optional<float>>& crossings) {
    if (bin < 0 || bin >= kBins)
        return;
    ++shots_[bin];
    for (int line = 0; line < lines_ && line < static_cast<int>(crossings.size()); ++line) {
        if (!crossings[line])
            continue;
        Cell& cell = At(bin, line);
        ++cell.crossed;
        const double delta = *crossings[line] - cell.mean;
        cell.mean += delta / cell.crossed;
        cell.squares += delta * (*crossings[line] - cell.mean);
    }
}

double ShotTable::HitChance(int bin, int line, float x, float halfWidth) const {
    if (shots_[bin] == 0)
        return 0.0;
    const Cell& cell = At(bin, line);
    if (cell.crossed == 0)
        return 0.0;
    const double reach = static_cast<double>(cell.crossed) / shots_[bin];
    const double spread = std::sqrt(cell.squares / cell.crossed + kMinSpread * kMinSpread);
    const double scale = spread * std::sqrt(2.0);
    const double inside = 0.5 * (std::erf((x + halfWidth - cell.mean) / scale) -
                                 std::erf((x - halfWidth - cell.mean) / scale));
    return reach * inside;
}

int ShotTable::BestBin(int firstBin, const std::vector<Aim>& aims) const {
    if (firstBin < 0)
        firstBin = 0;
    for (int bin = firstBin; bin < kBins; ++bin) {
        if (shots_[bin] < kTrials)
            return bin;
    }
    int best = -1;
    double bestWorth = -1.0;
    for (int bin = firstBin; bin < kBins; ++bin) {
        double worth = 0.0;
        for (const Aim& aim : aims)
            worth += aim.worth * HitChance(bin, aim.line, aim.x, aim.halfWidth);
        if (worth > bestWorth) {
            bestWorth = worth;
            best = bin;
        }
    }
    return best;
}
