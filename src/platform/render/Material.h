#pragma once

#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

// A look that can be put on a mesh renderer: its colour, its glow and its gloss. Scene files
// write it as {"color": [r, g, b, a], "emission": [r, g, b, a], "smoothness": s}; missing keys
// keep their defaults.
struct Material {
    Color color{1.0f};
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};
    float smoothness = 0.5f;

    void ApplyTo(MeshRenderer& renderer) const {
        renderer.color = color;
        renderer.emission = emission;
        renderer.smoothness = smoothness;
    }
};

template <>
struct FieldTraits<Material> {
    static void Read(const nlohmann::json& in, Material& field, FieldReadContext& context) {
        if (!in.is_object())
            throw FieldError("expected a material object, got " + JsonTypeName(in));
        for (const auto& [key, value] : in.items()) {
            if (key == "color") {
                FieldTraits<Color>::Read(value, field.color, context);
            } else if (key == "emission") {
                FieldTraits<Color>::Read(value, field.emission, context);
            } else if (key == "smoothness") {
                FieldTraits<float>::Read(value, field.smoothness, context);
            } else {
                throw FieldError("unknown material key '" + key + "'");
            }
        }
    }
    static nlohmann::json Write(const Material& field) {
        return {{"color", FieldTraits<Color>::Write(field.color)},
                {"emission", FieldTraits<Color>::Write(field.emission)},
                {"smoothness", FieldTraits<float>::Write(field.smoothness)}};
    }
    static void Remap(Material&, const RemapTable&) {}
};

}  // namespace platform
