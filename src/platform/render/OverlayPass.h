#pragma once

#include <vector>

#include "platform/core/DrawList2D.h"
#include "platform/render/ShaderProgram.h"

namespace platform {

class TextureCache;

// Draws the screen draw list (screen-pixel quads, top-left origin) in list order, alpha-blended,
// joining neighbouring quads with the same picture into one draw.
class OverlayPass {
public:
    OverlayPass();
    ~OverlayPass();

    void Draw(const DrawList2D& list, int width, int height, TextureCache& textures);
    int drawCalls() const { return drawCalls_; }

private:
    struct Vertex {
        Vector2 position;
        Vector2 uv;
        Color color;
    };
    ShaderProgram program_;
    GLuint vao_ = 0;
    GLuint buffer_ = 0;
    size_t capacity_ = 0;
    std::vector<Vertex> vertices_;
    int drawCalls_ = 0;
};

}  // namespace platform
