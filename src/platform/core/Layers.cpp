/*
 * Keeps the layer names in one table that both lookups and SetName share. It is built on first
 * use, so calls made during static initialisation already find it filled.
 */
#include "platform/core/Layers.h"

namespace platform {

std::array<std::string, Layers::kCount>& Layers::Names() {
    static std::array<std::string, kCount> names = [] {
        std::array<std::string, kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[kBall] = "Ball";
        return n;
    }();
    return names;
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them,
    // slot 3 by default.
    if (name.empty())
        return -1;
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i) {
        if (names[static_cast<size_t>(i)] == name)
            return i;
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    // The function returns a reference, so the empty result must outlive the call.
    static const std::string none;
    if (layer < 0 || layer >= kCount)
        return none;
    return Names()[static_cast<size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount)
        Names()[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace platform
