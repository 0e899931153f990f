#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Layers.h"
#include "platform/core/Math.h"

namespace platform {

// Project-wide physics settings, read from assets/config/physics.json:
//   {"gravity": [x, y, z], "fixedStepRate": 240,
//    "layers": [32 names, "" for an unnamed layer],
//    "ignoredCollisions": [["LayerA", "LayerB"], ...]}
// Every key is optional; layers not named in an ignored pair collide with each other.
class PhysicsSettings {
public:
    static constexpr const char* kProjectFile = "config/physics.json";

    Vector3 gravity{0.0f, -30.0f, -15.0f};
    int fixedStepRate = 240;
    std::array<std::string, Layers::kCount> layerNames;

    // The built-in layer names, every layer colliding with every layer.
    PhysicsSettings();

    // Returns "" or an error naming the file and the key; on error nothing is changed.
    std::string LoadFile(const std::string& path);
    std::string LoadJson(const nlohmann::json& json);
    // The project file from the assets folder; a missing or broken file is logged and the
    // defaults are kept.
    static PhysicsSettings LoadProject();

    // Names the engine's layers after layerNames.
    void ApplyLayerNames() const;
    float fixedDeltaTime() const { return 1.0f / static_cast<float>(fixedStepRate); }

    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    // Bit i is set when `layer` collides with layer i.
    uint32_t CollisionMask(int layer) const;

private:
    std::array<uint32_t, Layers::kCount> masks_;
};

}  // namespace platform
