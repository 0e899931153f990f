#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/ImageData.h"

namespace platform {

// GPU copies of pictures: PNG files under the assets folder (loaded once; a missing or broken
// file is named in one warning and drawn white) and in-memory images (uploaded again when
// their version changes, dropped once nobody holds the image).
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // "" gives the white texture.
    GLuint ForPath(const std::string& relativePath);
    GLuint ForImage(const ImagePtr& image);
    GLuint white() const { return white_; }
    // A soft round dot for particles.
    GLuint softDot() const { return softDot_; }
    // Frees textures of images nobody holds any more.
    void Sweep();
    // How the files' textures are read where they are drawn smaller: blending the two nearest
    // mipmap levels (the default) or, cheaper on a software rasteriser, from the nearest one.
    void SetMipmapBlend(bool blend);

    static GLuint Upload(const ImageData& image, bool mipmaps);
    static void Replace(GLuint texture, const ImageData& image, bool mipmaps);

private:
    struct ImageEntry {
        std::weak_ptr<const ImageData> image;
        GLuint texture = 0;
        uint64_t version = 0;
    };
    std::unordered_map<std::string, GLuint> files_;
    std::unordered_map<const ImageData*, ImageEntry> images_;
    GLuint white_ = 0;
    GLuint softDot_ = 0;
    bool mipmapBlend_ = true;
};

}  // namespace platform
