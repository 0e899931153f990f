#pragma once

#include "platform/render/FrameView.h"
#include "platform/render/RenderTarget.h"

namespace platform {

// The depth map of the first shadow-casting directional light, fitted to the part of the
// table the camera sees and snapped to whole texels so shadows do not shimmer while the
// camera glides.
class ShadowMap {
public:
    explicit ShadowMap(int size);

    // Fills the shadow fields of `lighting` for a light shining along `direction`.
    void Fit(const FrameView& view, const Vector3& direction, SceneLighting& lighting) const;
    void Bind() const { target_.Bind(); }
    int size() const { return size_; }

private:
    int size_;
    RenderTarget target_;
};

}  // namespace platform
