#include "platform/physics/PhysicsSettings.h"

#include <fstream>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace platform {
namespace {

constexpr int kMaxStepRate = 10000;

struct SettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool ValidLayer(int layer) {
    return layer >= 0 && layer < Layers::kCount;
}

int LayerIndex(const nlohmann::json& value, const std::array<std::string, Layers::kCount>& names) {
    if (value.is_number_integer() && ValidLayer(value.get<int>()))
        return value.get<int>();
    if (value.is_string()) {
        const std::string name = value.get<std::string>();
        for (int i = 0; i < Layers::kCount; ++i) {
            if (!name.empty() && names[static_cast<size_t>(i)] == name)
                return i;
        }
    }
    throw SettingsError("'ignoredCollisions': unknown layer " + value.dump());
}

Vector3 ReadGravity(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 3) {
        throw SettingsError("'gravity': expected an array of 3 numbers");
    }
    Vector3 g;
    for (size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number())
            throw SettingsError("'gravity': expected numbers");
        g[static_cast<int>(i)] = value[i].get<float>();
    }
    return g;
}

int ReadStepRate(const nlohmann::json& value) {
    if (!value.is_number_integer() || value.get<int>() <= 0 || value.get<int>() > kMaxStepRate) {
        throw SettingsError("'fixedStepRate': expected a whole number of steps per second in 1.." +
                            std::to_string(kMaxStepRate));
    }
    return value.get<int>();
}

std::array<std::string, Layers::kCount> ReadLayerNames(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != static_cast<size_t>(Layers::kCount)) {
        throw SettingsError("'layers': expected an array of " + std::to_string(Layers::kCount) +
                            " names");
    }
    std::array<std::string, Layers::kCount> names;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!value[i].is_string())
            throw SettingsError("'layers': expected names");
        names[i] = value[i].get<std::string>();
        for (size_t j = 0; j < i; ++j) {
            if (!names[i].empty() && names[j] == names[i]) {
                throw SettingsError("'layers': the name '" + names[i] + "' is used twice");
            }
        }
    }
    if (names[Layers::kBall] != "Ball") {
        throw SettingsError("'layers': layer " + std::to_string(Layers::kBall) +
                            " must be named \"Ball\"");
    }
    return names;
}

}  // namespace

PhysicsSettings::PhysicsSettings() {
    for (int i = 0; i < Layers::kCount; ++i)
        layerNames[static_cast<size_t>(i)] = Layers::LayerToName(i);
    masks_.fill(0xFFFFFFFFu);
}

std::string PhysicsSettings::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        return path + ": cannot open the physics settings";
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        return path + ": not valid JSON: " + e.what();
    }
    const std::string error = LoadJson(json);
    return error.empty() ? "" : path + ": " + error;
}

std::string PhysicsSettings::LoadJson(const nlohmann::json& json) {
    PhysicsSettings read = *this;
    try {
        if (!json.is_object())
            throw SettingsError("expected an object");
        for (const auto& item : json.items()) {
            const std::string& key = item.key();
            if (key == "gravity") {
                read.gravity = ReadGravity(item.value());
            } else if (key == "fixedStepRate") {
                read.fixedStepRate = ReadStepRate(item.value());
            } else if (key == "layers") {
                read.layerNames = ReadLayerNames(item.value());
            } else if (key != "ignoredCollisions") {
                throw SettingsError("unknown key '" + key + "'");
            }
        }
        if (json.contains("ignoredCollisions")) {
            const auto& pairs = json["ignoredCollisions"];
            if (!pairs.is_array())
                throw SettingsError("'ignoredCollisions': expected an array");
            read.masks_.fill(0xFFFFFFFFu);
            for (const auto& pair : pairs) {
                if (!pair.is_array() || pair.size() != 2) {
                    throw SettingsError("'ignoredCollisions': expected pairs of layers");
                }
                read.SetLayersCollide(LayerIndex(pair[0], read.layerNames),
                                      LayerIndex(pair[1], read.layerNames), false);
            }
        }
    } catch (const SettingsError& e) {
        return e.what();
    }
    *this = read;
    return "";
}

PhysicsSettings PhysicsSettings::LoadProject() {
    PhysicsSettings settings;
    const std::string error = settings.LoadFile(Paths::Asset(kProjectFile));
    if (!error.empty())
        Log::Warning("PhysicsSettings::LoadProject() - {}; using defaults", error);
    return settings;
}

void PhysicsSettings::ApplyLayerNames() const {
    for (int i = 0; i < Layers::kCount; ++i)
        Layers::SetName(i, layerNames[static_cast<size_t>(i)]);
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b))
        return false;
    return (masks_[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b))
        return;
    auto set = [collide](uint32_t& mask, int bit) {
        if (collide) {
            mask |= 1u << bit;
        } else {
            mask &= ~(1u << bit);
        }
    };
    set(masks_[static_cast<size_t>(a)], b);
    set(masks_[static_cast<size_t>(b)], a);
}

uint32_t PhysicsSettings::CollisionMask(int layer) const {
    return ValidLayer(layer) ? masks_[static_cast<size_t>(layer)] : 0u;
}

}  // namespace platform
