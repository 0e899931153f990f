/*
 * Turns asset paths and in-memory images into OpenGL textures, making each on first request and
 * keeping it in a map. ForPath fills files_, whose entries stay until the destructor; ForImage
 * fills images_, keyed by address, from which Sweep removes images that are gone. Both send their
 * pixels through Replace, which leaves the texture bound to GL_TEXTURE_2D. The constructor already
 * uploads, so a GL context must be current from then until the destructor has run.
 */
#include "platform/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/image/ImageCache.h"

namespace platform {
namespace {

// All four channels take the value, alpha included: 255 gives opaque white, 0 fully transparent
// black.
ImageData SolidImage(uint8_t value) {
    ImageData image;
    image.width = 1;
    image.height = 1;
    image.rgba = {value, value, value, value};
    return image;
}

// The dot is white throughout and its shape lies in alpha alone, so filtering at the rim brings in
// no dark colour. Distances are measured at texel centres, with the middle of the image at 0 and
// its sides at -1 and 1.
ImageData SoftDotImage(int size) {
    ImageData image;
    image.width = size;
    image.height = size;
    image.rgba.resize(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx =
                (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float dy =
                (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float d = std::min(std::sqrt(dx * dx + dy * dy), 1.0f);
            // The factor (1 - d) brings the bell curve down to exactly zero at the rim, so no edge
            // shows. At d = 0.5 this gives 0.287 * 0.5 = 0.143, and the alpha below becomes 51.
            const float core = std::exp(-d * d * 5.0f) * (1.0f - d);
            uint8_t* px = &image.rgba[static_cast<size_t>((y * size + x) * 4)];
            px[0] = px[1] = px[2] = 255;
            // Near the centre the gain lifts the value above 1; without the clamp it would not fit
            // in a byte.
            px[3] = static_cast<uint8_t>(std::clamp(core * 1.4f, 0.0f, 1.0f) * 255.0f);
        }
    }
    return image;
}

// The next level of a mip chain: each texel the mean of the 2x2 block above it (along a side
// one texel long, of that texel with itself). Made here rather than by glGenerateMipmap, which a
// software rasteriser runs as draws through shaders it must first compile at every start.
ImageData HalfSize(const ImageData& image) {
    ImageData half;
    half.width = std::max(image.width / 2, 1);
    half.height = std::max(image.height / 2, 1);
    half.rgba.resize(static_cast<size_t>(half.width) * static_cast<size_t>(half.height) * 4);
    // A side longer than one texel has a neighbour for every texel read; a side one texel long
    // pairs the texel with itself.
    const size_t stride = static_cast<size_t>(image.width) * 4;
    const size_t across = image.width > 1 ? 4 : 0;
    const size_t down = image.height > 1 ? stride : 0;
    uint8_t* out = half.rgba.data();
    for (int y = 0; y < half.height; ++y) {
        // Rows and columns are read in pairs, so an odd side drops its last one: 5 texels become
        // 2, made from texels 0 to 3.
        const uint8_t* top = image.rgba.data() + static_cast<size_t>(y) * 2 * down;
        const uint8_t* bottom = top + down;
        for (int x = 0; x < half.width; ++x, top += 2 * across, bottom += 2 * across) {
            for (size_t c = 0; c < 4; ++c) {
                // Adding 2 before the division rounds to the nearest value: a sum of 3 gives 1
                // rather than 0, and four times 255 still gives 255.
                const int sum = top[c] + top[c + across] + bottom[c] + bottom[c + across];
                *out++ = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return half;
}

}  // namespace

TextureCache::TextureCache()
    : white_(Upload(SolidImage(255), false)), softDot_(Upload(SoftDotImage(64), true)) {}

TextureCache::~TextureCache() {
    for (auto& [path, texture] : files_) {
        if (texture != white_)
            glDeleteTextures(1, &texture);
    }
    for (auto& [key, entry] : images_)
        glDeleteTextures(1, &entry.texture);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &softDot_);
}

GLuint TextureCache::Upload(const ImageData& image, bool mipmaps) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    Replace(texture, image, mipmaps);
    return texture;
}

void TextureCache::Replace(GLuint texture, const ImageData& image, bool mipmaps) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An image without area, or with fewer bytes than its size needs, is replaced by one
    // transparent texel, as glTexImage2D would read past the end of its buffer.
    const bool usable = image.width > 0 && image.height > 0 &&
                        image.rgba.size() >= static_cast<size_t>(image.width * image.height * 4);
    const ImageData fallback = SolidImage(0);
    const ImageData& source = usable ? image : fallback;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source.width, source.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, source.rgba.data());
    ImageData level;
    const ImageData* above = &source;
    // A mipmapped texture is complete only with every level down to 1x1, so the loop runs until
    // both sides are one: 8x2 is followed by 4x1, 2x1 and 1x1.
    for (int i = 1; mipmaps && (above->width > 1 || above->height > 1); ++i) {
        // From the second round on `above` points at `level` itself; HalfSize finishes its result
        // before the assignment overwrites the source.
        level = HalfSize(*above);
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width, level.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, level.rgba.data());
        above = &level;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint TextureCache::ForPath(const std::string& relativePath) {
    if (relativePath.empty())
        return white_;
    auto found = files_.find(relativePath);
    if (found != files_.end())
        return found->second;
    std::string error;
    const std::string path = Paths::Asset(relativePath);
    GLuint texture = white_;
    if (const std::optional<ImageData> image = ImageCache::Read(path, error)) {
        texture = Upload(*image, true);
        // Upload has left the new texture bound, with the blending filter set, so only the other
        // mode needs a change here.
        if (!mipmapBlend_)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        Log::Warning("TextureCache::ForPath() - cannot load texture \"{}\" ({}); drawing it white",
                     path, error);
    }
    // A failed path is stored too, with the white texture, so later calls neither read the file
    // nor warn again. Several paths may then share white_, which is why the destructor and
    // SetMipmapBlend skip it.
    files_.emplace(relativePath, texture);
    return texture;
}

GLuint TextureCache::ForImage(const ImagePtr& image) {
    if (!image)
        return white_;
    ImageEntry& entry = images_[image.get()];
    // A new image can be allocated at the address of a freed one and find its old entry. Comparing
    // with the weak pointer detects this; the texture name is reused and the version reset. Zero
    // stands for nothing uploaded yet, so an image needs another version to be uploaded.
    if (entry.texture == 0 || entry.image.lock() != image) {
        if (entry.texture == 0)
            glGenTextures(1, &entry.texture);
        entry.image = image;
        entry.version = 0;
    }
    if (entry.version != image->version) {
        Replace(entry.texture, *image, false);
        entry.version = image->version;
    }
    return entry.texture;
}

void TextureCache::SetMipmapBlend(bool blend) {
    if (blend == mipmapBlend_)
        return;
    mipmapBlend_ = blend;
    // Changes the files already loaded; ForPath applies the mode to later ones. The soft dot and
    // in-memory images keep their filters.
    for (const auto& [path, texture] : files_) {
        if (texture == white_)
            continue;
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        blend ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    }
}

void TextureCache::Sweep() {
    for (auto it = images_.begin(); it != images_.end();) {
        if (it->second.image.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
