#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "platform/render/TextureCache.h"
#include "platform/render/Window.h"

using namespace platform;

namespace {

// One grey value per texel, all four channels alike.
ImageData Grey(int width, int height, const std::vector<uint8_t>& values) {
    ImageData image;
    image.width = width;
    image.height = height;
    for (uint8_t v : values)
        image.rgba.insert(image.rgba.end(), {v, v, v, v});
    return image;
}

class TextureCacheMipmaps : public ::testing::Test {
protected:
    void SetUp() override { window_ = Window::CreateHeadless(16, 16); }
    void TearDown() override { glDeleteTextures(1, &texture_); }

    void Upload(const ImageData& image) { texture_ = TextureCache::Upload(image, true); }

    // Width and height of a level of the bound texture (0 x 0 past the last one).
    static std::pair<int, int> LevelSize(int level) {
        GLint w = 0;
        GLint h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        return {w, h};
    }

    // The red channel of every texel of a level, rows as stored.
    static std::vector<int> LevelValues(int level) {
        const auto [w, h] = LevelSize(level);
        std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<int> red;
        for (size_t i = 0; i < rgba.size(); i += 4)
            red.push_back(rgba[i]);
        return red;
    }

    std::unique_ptr<Window> window_;
    GLuint texture_ = 0;
};

// Every level down to 1 x 1 is there (a texture missing one is incomplete and samples black),
// and none beyond it.
TEST_F(TextureCacheMipmaps, ChainRunsDownToOneTexel) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> levels;
    };
    const Case cases[] = {
        {4, 4, {{4, 4}, {2, 2}, {1, 1}}},
        {5, 3, {{5, 3}, {2, 1}, {1, 1}}},
        {1, 8, {{1, 8}, {1, 4}, {1, 2}, {1, 1}}},
        {1, 1, {{1, 1}}},
    };
    for (const Case& c : cases) {
        Upload(Grey(c.width, c.height, std::vector<uint8_t>(c.width * c.height, 100)));
        for (size_t level = 0; level < c.levels.size(); ++level) {
            EXPECT_EQ(LevelSize(static_cast<int>(level)), c.levels[level])
                << c.width << "x" << c.height << " level " << level;
        }
        EXPECT_EQ(LevelSize(static_cast<int>(c.levels.size())), std::make_pair(0, 0))
            << c.width << "x" << c.height;
        glDeleteTextures(1, &texture_);
    }
}

// Each texel is the rounded mean of the 2 x 2 block above it; along a side one texel long the
// texel is paired with itself.
TEST_F(TextureCacheMipmaps, EachLevelAveragesTheBlocksAboveIt) {
    Upload(Grey(4, 2,
                {0, 10, 200, 201,  //
                 20, 31, 255, 255}));
    EXPECT_EQ(LevelValues(1), (std::vector<int>{15, 228}));  // 61/4 rounds down, 911/4 up
    EXPECT_EQ(LevelValues(2), (std::vector<int>{122}));      // (15+228+15+228)/4 = 121.5

    glDeleteTextures(1, &texture_);
    Upload(Grey(1, 2, {10, 21}));
    EXPECT_EQ(LevelValues(1), (std::vector<int>{16}));  // (10+21+10+21)/4 = 15.5
}

}  // namespace
