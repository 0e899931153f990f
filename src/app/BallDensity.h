#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

// Where the balls were: a top view of the table in one-unit cells counting ball positions (one
// per ball per frame), with the table's solid colliders and triggers marked, written as text
// for scripts/playability.sh to draw.
class BallDensity {
public:
    static constexpr float kMinX = -30.0f;
    static constexpr float kMinZ = -14.0f;
    static constexpr int kWidth = 60;
    static constexpr int kHeight = 116;
    // The height at which the table's colliders are sampled: a ball's centre on the table.
    static constexpr float kSampleY = 1.0f;

    BallDensity();

    void Add(const platform::Vector3& position);
    // Marks every cell whose centre lies inside an active solid collider (1) or trigger (2).
    void MapTable();
    // "ball_density W H MIN_X MIN_Z" then H rows of counts (lowest z first), then "table" and H
    // rows of marks. False when the file cannot be written.
    bool Write(const std::string& path) const;
    // The mark of the cell at `col`, `row` (0 none, 1 solid, 2 trigger).
    int mark(int col, int row) const { return marks_[static_cast<size_t>(row * kWidth + col)]; }

private:
    std::vector<long long> counts_;
    std::vector<int> marks_;
};
