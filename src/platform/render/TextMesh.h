#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/ImageData.h"
#include "platform/core/Math.h"
#include "platform/text/TextStyle.h"

namespace platform {

// World-space text (score pop-ups): the text rasteriser's picture on a quad at the object,
// facing the camera, unlit. One line of `fontSize` pixels is `characterSize` world units tall.
class TextMesh : public Component {
public:
    std::string text;
    std::string font = "EngFont";
    int fontSize = 48;
    float characterSize = 2.0f;
    Color color{1.0f};
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    int outlineWidth = 0;
    TextAlignH alignment = TextAlignH::Center;  // where the object sits horizontally on the text
    TextAlignV anchor = TextAlignV::Middle;     // where it sits vertically
    bool faceCamera = true;  // else the text lies in the object's x-y plane, read from -z

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~TextMesh() override;

    TextStyle Style() const;
    // The current picture, rasterised again only when the text or style changed.
    const ImagePtr& Image();

private:
    TextStyle imageStyle_;
    std::string imageText_;
    ImagePtr image_;
};

}  // namespace platform
