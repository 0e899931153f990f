/*
 * Builds a top view of the table on a grid of unit cells and writes it as text. Add counts ball
 * positions in one grid, while MapTable samples the colliders' solids at the middle of each cell
 * into a second grid of the same layout. Both store a cell at row * kWidth + col, with columns
 * along x and rows along z. Write prints the two grids one after the other.
 */
#include "app/BallDensity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

#include <glm/common.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"

namespace {

// A collider's solid in its own frame, and the half extents of the box around `center` that
// holds it.
bool InsideLocal(const platform::BoxCollider& box, const platform::Vector3& local) {
    return glm::all(glm::lessThanEqual(glm::abs(local - box.center()), box.size() * 0.5f));
}

platform::Vector3 HalfExtents(const platform::BoxCollider& box) {
    return box.size() * 0.5f;
}

// The cylinder's axis is its local y; the radius test compares squares and so needs no root.
bool InsideLocal(const platform::CylinderCollider& cylinder, const platform::Vector3& local) {
    const platform::Vector3 d = local - cylinder.center();
    return std::abs(d.y) <= cylinder.height() * 0.5f &&
           d.x * d.x + d.z * d.z <= cylinder.radius() * cylinder.radius();
}

platform::Vector3 HalfExtents(const platform::CylinderCollider& cylinder) {
    return {cylinder.radius(), cylinder.height() * 0.5f, cylinder.radius()};
}

// The first and one-past-last index of the unit cells from `origin` (`count` of them) whose
// middles lie in [lo, hi].
std::pair<int, int> CellSpan(float lo, float hi, float origin, int count) {
    // With origin -30, lo = -28.2 and hi = -26.4 the result is 2 and 4: cells 2 and 3, whose
    // middles are -27.5 and -26.5. Clamping both ends turns a span wholly off the grid into an
    // empty one.
    const int first = static_cast<int>(std::ceil(lo - origin - 0.5f));
    const int last = static_cast<int>(std::floor(hi - origin - 0.5f)) + 1;
    return {std::clamp(first, 0, count), std::clamp(last, 0, count)};
}

// Marks the cells whose middle lies inside an enabled collider of type T: 1 for a solid, 2 for
// a trigger (a solid wins). Each collider tests only the cells under its world bounds, with its
// world-to-local matrix worked out once.
template <typename T>
void Mark(std::vector<int>& marks) {
    for (const T* collider : platform::Engine::Current().FindObjectsOfType<T>()) {
        if (!collider->enabled())
            continue;
        const platform::Matrix4 toWorld = collider->transform().localToWorldMatrix();
        const platform::Matrix4 toLocal = glm::inverse(toWorld);
        const platform::Vector3 half = HalfExtents(*collider);
        platform::Vector3 lo(std::numeric_limits<float>::max());
        platform::Vector3 hi(std::numeric_limits<float>::lowest());
        // The three bits of the number pick the signs of x, y and z: corner 5 is +x, -y, +z. A
        // turned collider can have its extremes at any corner, so all eight are moved to world
        // space before the bounds are taken.
        for (int corner = 0; corner < 8; ++corner) {
            const platform::Vector3 sign(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f,
                                         corner & 4 ? 1.0f : -1.0f);
            const platform::Vector3 world(
                toWorld * platform::Vector4(collider->center() + sign * half, 1.0f));
            lo = glm::min(lo, world);
            hi = glm::max(hi, world);
        }
        const auto [firstCol, endCol] =
            CellSpan(lo.x, hi.x, BallDensity::kMinX, BallDensity::kWidth);
        const auto [firstRow, endRow] =
            CellSpan(lo.z, hi.z, BallDensity::kMinZ, BallDensity::kHeight);
        for (int row = firstRow; row < endRow; ++row) {
            for (int col = firstCol; col < endCol; ++col) {
                const platform::Vector3 p(BallDensity::kMinX + static_cast<float>(col) + 0.5f,
                                          BallDensity::kSampleY,
                                          BallDensity::kMinZ + static_cast<float>(row) + 0.5f);
                // The test is done in the collider's own frame, where the shape is upright
                // whatever its rotation or scale in the world.
                const platform::Vector3 local(toLocal * platform::Vector4(p, 1.0f));
                int& mark = marks[static_cast<size_t>(row * BallDensity::kWidth + col)];
                // A solid mark is final, while a trigger mark can still be replaced by a solid, so
                // the order in which colliders are found does not matter.
                if (mark != 1 && InsideLocal(*collider, local))
                    mark = collider->isTrigger() ? 2 : 1;
            }
        }
    }
}

}  // namespace

// Both grids are full size from the start, 60 * 116 = 6960 cells of zero, so the indexing
// elsewhere needs no size check.
BallDensity::BallDensity()
    : counts_(static_cast<size_t>(kWidth * kHeight), 0),
      marks_(static_cast<size_t>(kWidth * kHeight), 0) {}

void BallDensity::Add(const platform::Vector3& position) {
    // Rounding down matters left of the grid: x = -30.4 gives column -1 and is dropped, where a
    // plain cast would give column 0.
    const int col = static_cast<int>(std::floor(position.x - kMinX));
    const int row = static_cast<int>(std::floor(position.z - kMinZ));
    if (col >= 0 && col < kWidth && row >= 0 && row < kHeight)
        counts_[static_cast<size_t>(row * kWidth + col)] += 1;
}

// Without a current engine the marks stay as they are. Both passes write to the same grid, so a
// solid cylinder also wins over a box trigger.
void BallDensity::MapTable() {
    if (!platform::Engine::HasCurrent())
        return;
    Mark<platform::BoxCollider>(marks_);
    Mark<platform::CylinderCollider>(marks_);
}

bool BallDensity::Write(const std::string& path) const {
    // The pointer closes the file on every way out.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "w"),
                                                        &std::fclose);
    if (!out)
        return false;
    std::fprintf(out.get(), "ball_density %d %d %g %g\n", kWidth, kHeight, kMinX, kMinZ);
    for (int row = 0; row < kHeight; ++row) {
        // The blank goes before each number but the first, so rows have none at the end.
        for (int col = 0; col < kWidth; ++col)
            std::fprintf(out.get(), col ? " %lld" : "%lld",
                         counts_[static_cast<size_t>(row * kWidth + col)]);
        std::fputc('\n', out.get());
    }
    std::fprintf(out.get(), "table\n");
    for (int row = 0; row < kHeight; ++row) {
        for (int col = 0; col < kWidth; ++col)
            std::fprintf(out.get(), col ? " %d" : "%d",
                         marks_[static_cast<size_t>(row * kWidth + col)]);
        std::fputc('\n', out.get());
    }
    return std::ferror(out.get()) == 0;
}
