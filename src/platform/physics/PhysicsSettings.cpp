/*
 * Loads and holds the project's physics settings: gravity, step rate, layer names and which layers
 * collide. LoadProject goes through LoadFile to LoadJson, whose helpers throw SettingsError;
 * LoadJson turns that into a returned message, empty on success. masks_ has one 32-bit word per
 * layer, and SetLayersCollide changes both layers' words together, so the table stays symmetric.
 */
#include "platform/physics/PhysicsSettings.h"

#include <cmath>

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsSection.h"

namespace platform {
namespace {

constexpr int kMaxStepRate = 10000;
// Units per second squared; the table's slope is tens.
constexpr float kMaxGravity = 10000.0f;

bool ValidLayer(int layer) {
    return layer >= 0 && layer < Layers::kCount;
}

// Takes a layer by number or by exact name. An empty string matches nothing, since several layers
// may be unnamed; whatever finds no layer ends in the error.
int LayerIndex(const nlohmann::json& value, const std::array<std::string, Layers::kCount>& names) {
    if (const auto index = JsonRead::Integer(value, 0, Layers::kCount - 1))
        return static_cast<int>(*index);
    if (value.is_string()) {
        const std::string name = value.get<std::string>();
        for (int i = 0; i < Layers::kCount; ++i) {
            if (!name.empty() && names[static_cast<size_t>(i)] == name)
                return i;
        }
    }
    throw SettingsError("field 'ignoredCollisions': unknown layer " + value.dump());
}

Vector3 ReadGravity(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 3) {
        throw SettingsError("field 'gravity': expected an array of 3 numbers");
    }
    Vector3 g;
    for (size_t i = 0; i < 3; ++i) {
        const std::optional<float> number = JsonRead::Float(value[i]);
        // The limit applies to each component, not to the vector's length, so (9000, 9000, 0)
        // passes.
        if (!number || std::fabs(*number) > kMaxGravity) {
            throw SettingsError("field 'gravity': expected numbers in [-" +
                                std::to_string(static_cast<int>(kMaxGravity)) + ", " +
                                std::to_string(static_cast<int>(kMaxGravity)) + "]");
        }
        g[static_cast<int>(i)] = *number;
    }
    return g;
}

int ReadStepRate(const nlohmann::json& value) {
    const std::optional<long long> rate = JsonRead::Integer(value, 1, kMaxStepRate);
    if (!rate) {
        throw SettingsError(
            "field 'fixedStepRate': expected a whole number of steps per second in 1.." +
            std::to_string(kMaxStepRate));
    }
    return static_cast<int>(*rate);
}

std::array<std::string, Layers::kCount> ReadLayerNames(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != static_cast<size_t>(Layers::kCount)) {
        throw SettingsError("field 'layers': expected an array of " +
                            std::to_string(Layers::kCount) + " names");
    }
    std::array<std::string, Layers::kCount> names;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!value[i].is_string())
            throw SettingsError("field 'layers': expected names");
        names[i] = value[i].get<std::string>();
        // Comparing with the earlier names is enough to find every duplicate. Empty names are
        // exempt, so many layers can go without one.
        for (size_t j = 0; j < i; ++j) {
            if (!names[i].empty() && names[j] == names[i]) {
                throw SettingsError("field 'layers': the name '" + names[i] + "' is used twice");
            }
        }
    }
    // Code refers to this layer by the index kBall, so a settings file may not give that position
    // another name.
    if (names[Layers::kBall] != "Ball") {
        throw SettingsError("field 'layers': layer " + std::to_string(Layers::kBall) +
                            " must be named \"Ball\"");
    }
    return names;
}

}  // namespace

// Starts with the names that Layers gives at this moment and, with all mask bits set, every pair
// colliding.
PhysicsSettings::PhysicsSettings() {
    for (int i = 0; i < Layers::kCount; ++i)
        layerNames[static_cast<size_t>(i)] = Layers::LayerToName(i);
    masks_.fill(0xFFFFFFFFu);
}

std::string PhysicsSettings::LoadFile(const std::string& path) {
    nlohmann::json json;
    if (std::string error = ReadSettingsFile(path, json); !error.empty())
        return error;
    const std::string error = LoadJson(json);
    // LoadJson does not know where its data came from, so the path is put in front here.
    return error.empty() ? "" : path + ": " + error;
}

std::string PhysicsSettings::LoadJson(const nlohmann::json& json) {
    // Working on a copy keeps the present value for each key the JSON lacks, and an error halfway
    // through discards everything read so far.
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
                throw SettingsError("field '" + key + "': unknown key");
            }
        }
        // Handled after the loop because pairs may use names from "layers", which must have been
        // read first whatever the order of the keys.
        if (json.contains("ignoredCollisions")) {
            const auto& pairs = json["ignoredCollisions"];
            if (!pairs.is_array())
                throw SettingsError("field 'ignoredCollisions': expected an array");
            // A list replaces the earlier one instead of adding to it. An empty array makes all
            // layers collide, while leaving the key out keeps the present masks.
            read.masks_.fill(0xFFFFFFFFu);
            for (const auto& pair : pairs) {
                if (!pair.is_array() || pair.size() != 2) {
                    throw SettingsError("field 'ignoredCollisions': expected pairs of layers");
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

// A failed load is logged and the constructor's defaults are returned, so the caller does not see
// the error.
PhysicsSettings PhysicsSettings::LoadProject() {
    PhysicsSettings settings;
    const std::string error = settings.LoadFile(Paths::Asset(kProjectFile));
    if (!error.empty())
        Log::Error("PhysicsSettings::LoadProject() - {}", error);
    return settings;
}

// Loading changes only this object; this call is what passes the names on to Layers.
void PhysicsSettings::ApplyLayerNames() const {
    for (int i = 0; i < Layers::kCount; ++i)
        Layers::SetName(i, layerNames[static_cast<size_t>(i)]);
}

// Reads bit b of a's mask. If layer 2 ignores only layer 3, its mask is 0xFFFFFFF7, and shifting
// that right by 3 leaves a lowest bit of 0. An invalid layer collides with nothing.
bool PhysicsSettings::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b))
        return false;
    return (masks_[static_cast<size_t>(a)] >> b) & 1u;
}

// Writes b's bit in a's mask and a's bit in b's, so the answer does not depend on the argument
// order. With a equal to b both writes hit the same bit. Invalid layers are ignored, which also
// avoids a shift by a negative amount.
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

// An invalid layer gets an empty mask, in line with LayersCollide answering false for it.
uint32_t PhysicsSettings::CollisionMask(int layer) const {
    return ValidLayer(layer) ? masks_[static_cast<size_t>(layer)] : 0u;
}

}  // namespace platform
