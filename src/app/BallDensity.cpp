#include "app/BallDensity.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include <glm/common.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"

namespace {

// Inside a box collider at world point `p`.
bool Inside(const platform::BoxCollider& box, const platform::Vector3& p) {
    const platform::Vector3 local = box.transform().InverseTransformPoint(p) - box.center();
    return glm::all(glm::lessThanEqual(glm::abs(local), box.size() * 0.5f));
}

bool Inside(const platform::CylinderCollider& cylinder, const platform::Vector3& p) {
    const platform::Vector3 local =
        cylinder.transform().InverseTransformPoint(p) - cylinder.center();
    return std::abs(local.y) <= cylinder.height() * 0.5f &&
           local.x * local.x + local.z * local.z <= cylinder.radius() * cylinder.radius();
}

template <typename T>
void Mark(std::vector<int>& marks) {
    for (const T* collider : platform::Engine::Current().FindObjectsOfType<T>()) {
        if (!collider->enabled())
            continue;
        for (int row = 0; row < BallDensity::kHeight; ++row) {
            for (int col = 0; col < BallDensity::kWidth; ++col) {
                const platform::Vector3 p(BallDensity::kMinX + static_cast<float>(col) + 0.5f,
                                          BallDensity::kSampleY,
                                          BallDensity::kMinZ + static_cast<float>(row) + 0.5f);
                int& mark = marks[static_cast<size_t>(row * BallDensity::kWidth + col)];
                if (mark != 1 && Inside(*collider, p))
                    mark = collider->isTrigger() ? 2 : 1;
            }
        }
    }
}

}  // namespace

BallDensity::BallDensity()
    : counts_(static_cast<size_t>(kWidth * kHeight), 0),
      marks_(static_cast<size_t>(kWidth * kHeight), 0) {}

void BallDensity::Add(const platform::Vector3& position) {
    const int col = static_cast<int>(std::floor(position.x - kMinX));
    const int row = static_cast<int>(std::floor(position.z - kMinZ));
    if (col >= 0 && col < kWidth && row >= 0 && row < kHeight)
        counts_[static_cast<size_t>(row * kWidth + col)] += 1;
}

void BallDensity::MapTable() {
    if (!platform::Engine::HasCurrent())
        return;
    Mark<platform::BoxCollider>(marks_);
    Mark<platform::CylinderCollider>(marks_);
}

bool BallDensity::Write(const std::string& path) const {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "w"),
                                                        &std::fclose);
    if (!out)
        return false;
    std::fprintf(out.get(), "ball_density %d %d %g %g\n", kWidth, kHeight, kMinX, kMinZ);
    for (int row = 0; row < kHeight; ++row) {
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
