#pragma once

#include "platform/core/Component.h"

namespace platform {

// A screen-space UI root. Its children are laid out in canvas units on a reference
// resolution scaled to the screen: the scale is blended (logarithmically) between the
// width ratio (matchWidthOrHeight = 0) and the height ratio (1). Canvases draw in ascending
// sortingOrder, their objects in hierarchy order. A canvas under another canvas is an ordinary
// part of the outer one.
class Canvas : public Component {
public:
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;
    int sortingOrder = 0;

    ~Canvas() override;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Screen pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // True unless an ancestor object carries a Canvas as well.
    bool isRootCanvas() const;
};

}  // namespace platform
