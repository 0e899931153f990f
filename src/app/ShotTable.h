#pragma once

#include <optional>
#include <vector>

// What the shots of each stroke of one flipper have done, learned while playing. A stroke is a
// way of striking the ball (at a point along the bat, or with a swing at a chosen time before a
// falling ball lands); for every target line (the z of a target up the table) the table keeps
// how many of the stroke's shots climbed past it and where across the table (x) they crossed it.
// Reading it back gives the chance that a stroke's shot reaches a target, and so the stroke to
// play.
class ShotTable {
public:
    // Shots a stroke gets before it is judged on its record (it is tried first until then).
    static constexpr int kTrials = 1;
    // The spread added to a stroke's crossings, so that a few shots that crossed at one place
    // do not promise a sure hit.
    static constexpr double kMinSpread = 1.5;

    // What a target is worth now, and where its line is crossed to hit it.
    struct Aim {
        int line = 0;
        float x = 0.0f;
        float halfWidth = 1.0f;
        double worth = 0.0;
    };

    ShotTable(int strokes, int lines)
        : strokes_(strokes),
          lines_(lines),
          cells_(static_cast<size_t>(strokes * lines)),
          shots_(static_cast<size_t>(strokes)) {}

    int strokes() const { return strokes_; }
    int lines() const { return lines_; }
    int Shots(int stroke) const { return shots_[static_cast<size_t>(stroke)]; }
    // Files one shot of `stroke`: the x where it crossed each line, or nothing for a line it
    // never reached. A stroke outside the table is ignored.
    void Record(int stroke, const std::vector<std::optional<float>>& crossings);
    // The chance a shot of `stroke` crosses `line` within halfWidth of x (0 for an untried one).
    double HitChance(int stroke, int line, float x, float halfWidth) const;
    // The worth a shot of `stroke` promises over the aims.
    double Promise(int stroke, const std::vector<Aim>& aims) const;
    // Of the candidate strokes, the first still on trial if there is one, else the one that
    // promises the most (the first of equals); -1 for no candidates.
    int Best(const std::vector<int>& candidates, const std::vector<Aim>& aims) const;

private:
    // The crossings of one stroke's shots over one line (running mean and spread).
    struct Cell {
        int crossed = 0;
        double mean = 0.0;
        double squares = 0.0;
    };

    const Cell& At(int stroke, int line) const {
        return cells_[static_cast<size_t>(stroke * lines_ + line)];
    }
    Cell& At(int stroke, int line) { return cells_[static_cast<size_t>(stroke * lines_ + line)]; }

    int strokes_;
    int lines_;
    std::vector<Cell> cells_;
    std::vector<int> shots_;
};
