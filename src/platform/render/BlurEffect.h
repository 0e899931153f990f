#pragma once

#include "platform/core/Component.h"

namespace platform {

// A blur over the whole 3D image of the camera on the same object while enabled (the table
// behind the ready screen). The screen-space UI stays sharp.
class BlurEffect : public Component {
public:
    int iterations = 3;   // blur passes; more is softer
    float spread = 1.5f;  // sample spacing in downsampled pixels
    int downsample = 2;   // the blur runs at 1 / 2^downsample resolution
    float dim = 0.85f;    // brightness of the blurred image, so overlays stand out

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace platform
