#pragma once

#include <string>

#include "platform/core/EnumName.h"
#include "platform/ui/Graphic.h"

namespace platform {

enum class ImageType { Simple = 0, Filled = 1 };
enum class FillMethod { Horizontal = 0, Vertical = 1 };
constexpr auto EnumNames(ImageType) {
    using enum ImageType;
    return std::to_array<EnumName<ImageType>>({{Simple, "Simple"}, {Filled, "Filled"}});
}
constexpr auto EnumNames(FillMethod) {
    using enum FillMethod;
    return std::to_array<EnumName<FillMethod>>(
        {{Horizontal, "Horizontal"}, {Vertical, "Vertical"}});
}

// A UI picture filling its rect: a PNG under the assets folder, or a flat colour when `sprite`
// is empty; `color` (alpha included) tints it. A Filled image shows only `fillAmount` of itself,
// growing from the left (fillOrigin 0) or right (1), or from the bottom (0) or top (1).
class Image : public Graphic {
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;

    void VisitFields(FieldVisitor& v) override;

protected:
    void BuildQuads(const UiNode& node, std::vector<Quad2D>& out) override;
};

}  // namespace platform
