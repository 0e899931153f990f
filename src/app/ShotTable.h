#pragma once

#include <optional>
#include <vector>

// What the shots from each point along one flipper's bat have done, learned while playing. A
// shot is filed under the bin of the ball's distance from the pivot when the flipper was
// pressed; for every target line (the z of a target up the table) the table keeps how many of
// the bin's shots climbed past it and where across the table (x) they crossed it. Reading it
// back gives the chance that a shot from a bin reaches a target, and so the point of the bat to
// strike a ball at.
class ShotTable {
public:
    // Bins of the distance from the pivot, kBinWidth wide from kFirstAlong.
    static constexpr int kBins = 7;
    static constexpr float kFirstAlong = 0.5f;
    static constexpr float kBinWidth = 1.0f;
    // Shots a bin gets before it is judged on its record (it is tried first until then).
    static constexpr int kTrials = 1;
    // The spread added to a bin's crossings, so that a few shots that crossed at one place do
    // not promise a sure hit.
    static constexpr double kMinSpread = 1.5;

    // What a target is worth now, and where its line is crossed to hit it.
    struct Aim {
        int line = 0;
        float x = 0.0f;
        float halfWidth = 1.0f;
        double worth = 0.0;
    };

    explicit ShotTable(int lines) : lines_(lines), cells_(static_cast<size_t>(kBins * lines)) {}

    // The bin of a distance from the pivot, or -1 off the bat's binned length.
    static int BinOf(float along);
    static float BinStart(int bin) { return kFirstAlong + kBinWidth * static_cast<float>(bin); }

    int lines() const { return lines_; }
    int Shots(int bin) const { return shots_[bin]; }
    // Files one shot from `bin`: the x where it crossed each line, or nothing for a line it
    // never reached.
    void Record(int bin, const std::vector<std::optional<float>>& crossings);
    // The chance a shot from `bin` crosses `line` within halfWidth of x (0 for an untried bin).
    double HitChance(int bin, int line, float x, float halfWidth) const;
    // The bin at or after `firstBin` whose shots promise the most worth over the aims: the first
    // bin still on trial if there is one, else the best on record; -1 if no bin is left.
    int BestBin(int firstBin, const std::vector<Aim>& aims) const;

private:
    // The crossings of one bin's shots over one line (running mean and spread).
    struct Cell {
        int crossed = 0;
        double mean = 0.0;
        double squares = 0.0;
    };

    const Cell& At(int bin, int line) const {
        return cells_[static_cast<size_t>(bin * lines_ + line)];
    }
    Cell& At(int bin, int line) { return cells_[static_cast<size_t>(bin * lines_ + line)]; }

    int lines_;
    std::vector<Cell> cells_;
    int shots_[kBins] = {};
};
