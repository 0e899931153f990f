/*
 * Renders real text and checks the pixels, sizes and caching of the result. Expected sizes are
 * mostly ranges or differences between two renderings, so they tolerate small changes in the font.
 * Fonts, cached images and the cache capacity are shared by the whole process, so the fixture
 * restores them after each test.
 */
#include "platform/text/TextRasterizer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "platform/text/FontRegistry.h"

namespace platform {
namespace {

// Looks at the alpha byte of each pixel, so partly transparent edge pixels count too.
int CoveredPixels(const ImageData& image) {
    int covered = 0;
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        covered += image.rgba[i] > 0;
    return covered;
}

// Covered pixels in the left and right halves of a row band [top, bottom).
std::pair<int, int> CoverageByHalf(const ImageData& image, int top, int bottom) {
    int left = 0;
    int right = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The index is widened to size_t before multiplying, and 3 selects alpha. With an odd
            // width the middle column falls in the right half: at width 5, columns 0 and 1 are
            // left. The band is not clipped, so bottom must not exceed the image height.
            if (image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] == 0)
                continue;
            (x < image.width / 2 ? left : right) += 1;
        }
    }
    return {left, right};
}

class TextRasterizerTest : public ::testing::Test {
protected:
    // Without this, a broken font registered by one test, or the capacity of 2 set by another,
    // would carry over into the next.
    void TearDown() override {
        FontRegistry::Reset();
        TextRasterizer::ClearCache();
        TextRasterizer::SetCacheCapacity(512);
    }
    TextStyle Style(int size = 40) {
        TextStyle s;
        s.pixelSize = size;
        return s;
    }
};

TEST_F(TextRasterizerTest, EnglishTextHasPlausibleSizeAndColour) {
    TextStyle style = Style(40);
    style.color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    const ImagePtr image = TextRasterizer::Render(style, "Score 1,234");
    ASSERT_TRUE(image);
    EXPECT_GT(image->width, 150);
    EXPECT_LT(image->width, 400);
    EXPECT_GE(image->height, 40);
    EXPECT_LT(image->height, 80);
    EXPECT_EQ(image->rgba.size(), static_cast<size_t>(image->width) * image->height * 4);
    bool sawSolid = false;
    for (size_t i = 0; i < image->rgba.size(); i += 4) {
        // Smoothed edge pixels may hold other values, so only fully opaque ones must be pure red.
        // The flag makes the test fail if there were none to check.
        if (image->rgba[i + 3] != 255)
            continue;
        sawSolid = true;
        EXPECT_EQ(image->rgba[i], 255);
        EXPECT_EQ(image->rgba[i + 1], 0);
    }
    EXPECT_TRUE(sawSolid);
    const Vector2 measured = TextRasterizer::Measure(style, "Score 1,234");
    EXPECT_EQ(measured, Vector2(image->width, image->height));
}

TEST_F(TextRasterizerTest, JapaneseGlyphsAreRealGlyphs) {
    const ImagePtr best = TextRasterizer::Render(Style(64), "ベスト");
    // Three full-width characters of about one em each.
    EXPECT_GT(best->width, 3 * 50);
    // Together with the check above this allows 50 to 72 pixels a character at a size of 64.
    EXPECT_LT(best->width, 3 * 72);
    EXPECT_GT(CoveredPixels(*best), 500);
    // Distinct glyphs, not the same missing-glyph box three times.
    const ImagePtr be = TextRasterizer::Render(Style(64), "ベ");
    const ImagePtr su = TextRasterizer::Render(Style(64), "ス");
    EXPECT_NE(be->rgba, su->rgba);
}

// The first line's own height cancels out in the subtraction, leaving exactly what the second line
// adds. Doubling the spacing doubles that amount, with one pixel allowed for rounding.
TEST_F(TextRasterizerTest, LineBreaksStackLinesByLineHeight) {
    const TextStyle style = Style(40);
    const ImagePtr one = TextRasterizer::Render(style, "MAIN");
    const ImagePtr two = TextRasterizer::Render(style, "MAIN\nGAME");
    EXPECT_EQ(two->height - one->height, TextRasterizer::LineHeight(style));
    TextStyle spaced = style;
    spaced.lineSpacing = 2.0f;
    const ImagePtr wide = TextRasterizer::Render(spaced, "MAIN\nGAME");
    EXPECT_NEAR(wide->height - one->height, 2 * TextRasterizer::LineHeight(style), 1);
}

// The image is as wide as the W line, so the narrow "I" fits entirely into one half. Only the band
// of the first line is counted, since the W line covers both halves.
TEST_F(TextRasterizerTest, AlignmentPlacesShortLinesInsideTheWidestLine) {
    TextStyle style = Style(40);
    const std::string text = "I\nWWWWWW";
    style.alignH = TextAlignH::Left;
    const ImagePtr left = TextRasterizer::Render(style, text);
    style.alignH = TextAlignH::Right;
    const ImagePtr right = TextRasterizer::Render(style, text);
    const int firstLineBottom = TextRasterizer::LineHeight(style);
    const auto [leftL, leftR] = CoverageByHalf(*left, 0, firstLineBottom);
    const auto [rightL, rightR] = CoverageByHalf(*right, 0, firstLineBottom);
    EXPECT_GT(leftL, 0);
    EXPECT_EQ(leftR, 0);
    EXPECT_EQ(rightL, 0);
    EXPECT_GT(rightR, 0);
}

TEST_F(TextRasterizerTest, BoxWidthWrapsLongText) {
    TextStyle style = Style(30);
    style.boxWidth = 200;
    const ImagePtr image = TextRasterizer::Render(style, "watch a video to earn points today");
    EXPECT_LE(image->width, 200);
    // At least three lines are expected, with 10 pixels of slack.
    EXPECT_GE(image->height, 3 * TextRasterizer::LineHeight(style) - 10);
}

TEST_F(TextRasterizerTest, OutlineGrowsTheImageAndUsesItsColour) {
    TextStyle style = Style(40);
    const ImagePtr plain = TextRasterizer::Render(style, "100");
    style.outlineWidth = 3;
    style.outlineColor = Color(0.0f, 0.0f, 1.0f, 1.0f);
    const ImagePtr outlined = TextRasterizer::Render(style, "100");
    // An outline of 3 adds 3 pixels on both sides, so 6 in each direction.
    EXPECT_EQ(outlined->width, plain->width + 6);
    EXPECT_EQ(outlined->height, plain->height + 6);
    int blue = 0;
    for (size_t i = 0; i < outlined->rgba.size(); i += 4) {
        const uint8_t* p = &outlined->rgba[i];
        // The test for no red keeps a fill colour that has red in it, such as white, from being
        // counted as outline.
        blue += p[3] == 255 && p[2] == 255 && p[0] == 0;
    }
    EXPECT_GT(blue, 50);
}

// One font of a file serves every size: switching sizes back and forth, plain and outlined,
// draws each text as it was drawn the first time.
TEST_F(TextRasterizerTest, SizesDrawnInTurnMatchTheirFirstPictures) {
    struct Case {
        int size, outline;
    };
    const Case cases[] = {{27, 0}, {48, 0}, {27, 2}, {64, 0}, {48, 2}};
    std::vector<ImagePtr> first;
    for (const Case& c : cases) {
        TextStyle style = Style(c.size);
        style.outlineWidth = c.outline;
        first.push_back(TextRasterizer::Render(style, "Ball 3"));
        ASSERT_TRUE(first.back());
    }
    EXPECT_LT(first[0]->height, first[1]->height);
    EXPECT_LT(first[1]->height, first[3]->height);
    // Entries 2 and 4 repeat the sizes of entries 0 and 1 with an outline of 2, which adds 2
    // pixels at the top and 2 at the bottom.
    EXPECT_EQ(first[2]->height, first[0]->height + 4);
    EXPECT_EQ(first[4]->height, first[1]->height + 4);
    // Without clearing, the second pass would get the stored images back and compare them with
    // themselves. The pictures in first stay alive through their own pointers.
    TextRasterizer::ClearCache();
    // Goes backwards, so each size now follows a different one than in the first pass. The
    // decrement happens after the comparison, so the body sees 4 down to 0 and the unsigned index
    // is never used after wrapping.
    for (size_t i = std::size(cases); i-- > 0;) {
        TextStyle style = Style(cases[i].size);
        style.outlineWidth = cases[i].outline;
        const ImagePtr again = TextRasterizer::Render(style, "Ball 3");
        ASSERT_TRUE(again);
        EXPECT_EQ(again->width, first[i]->width) << "size " << cases[i].size;
        EXPECT_EQ(again->height, first[i]->height) << "size " << cases[i].size;
        EXPECT_EQ(again->rgba, first[i]->rgba) << "size " << cases[i].size;
    }
}

// Compares pointers, not pixels: a hit must hand back the very same image. Holding on to the first
// image also keeps its address from being reused, so a differing pointer really means another
// image. Colour and text must both be part of the cache key.
TEST_F(TextRasterizerTest, CacheReturnsTheSameImageForTheSameStyleAndText) {
    TextStyle style = Style(32);
    const ImagePtr a = TextRasterizer::Render(style, "Boom");
    EXPECT_EQ(TextRasterizer::Render(style, "Boom"), a);
    style.color = Color(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_NE(TextRasterizer::Render(style, "Boom"), a);
    EXPECT_NE(TextRasterizer::Render(Style(32), "Boom!"), a);
}

TEST_F(TextRasterizerTest, CacheDropsTheLeastRecentlyUsedEntry) {
    TextRasterizer::ClearCache();
    TextRasterizer::SetCacheCapacity(2);
    const ImagePtr one = TextRasterizer::Render(Style(20), "1");
    TextRasterizer::Render(Style(20), "2");
    TextRasterizer::Render(Style(20), "1");  // "2" is now the oldest
    // The cache holds "1" and "2", with "1" used last, so adding "3" pushes out "2". The final
    // lookup then finds the original "1"; dropping by age of insertion instead would have lost it.
    TextRasterizer::Render(Style(20), "3");
    EXPECT_EQ(TextRasterizer::CacheSize(), 2u);
    EXPECT_EQ(TextRasterizer::Render(Style(20), "1"), one);
}

// Covers both ways to reach a missing file: a path given directly in the style, and a registered
// name that points to one.
TEST_F(TextRasterizerTest, MissingFontFileFallsBack) {
    TextStyle style = Style(40);
    style.font = "/no/such/font.ttf";
    const ImagePtr image = TextRasterizer::Render(style, "Score");
    EXPECT_GT(image->width, 50);
    EXPECT_GT(CoveredPixels(*image), 100);
    FontRegistry::Register("EngFont", {"/no/such/bold.ttc", 0});
    // Makes the next call draw under the new registration instead of returning an image made
    // earlier.
    TextRasterizer::ClearCache();
    EXPECT_GT(TextRasterizer::Render(Style(40), "Score")->width, 50);
}

// With the registered font and the fallback both unusable, the result is still an image, one pixel
// wide and fully transparent, so callers can read its size without a null check. The line height
// is then 0.
TEST_F(TextRasterizerTest, NoUsableFontGivesAnEmptyImage) {
    FontRegistry::Register("EngFont", {"/no/such/bold.ttc", 0});
    FontRegistry::SetFallback({"/no/such/fallback.ttc", 0});
    TextRasterizer::ClearCache();
    const ImagePtr image = TextRasterizer::Render(Style(40), "Score");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 1);
    EXPECT_EQ(CoveredPixels(*image), 0);
    EXPECT_EQ(TextRasterizer::LineHeight(Style(40)), 0);
}

TEST_F(TextRasterizerTest, OddInputNeverCrashes) {
    const char* texts[] = {
        "\xEE\x80\x80",         // private use: no glyph in the font
        "\xF0\x9F\x98\x80 ok",  // emoji outside the font
        "\xFF\xFE broken",      // invalid UTF-8
        "\xE3\x83",             // truncated sequence
        "\n\n",                 // only line breaks
        "   ",                  // only spaces
    };
    for (const char* text : texts) {
        // Odd text must still give a non-null image whose buffer matches its size. What gets drawn
        // for it is left open.
        const ImagePtr image = TextRasterizer::Render(Style(30), text);
        ASSERT_TRUE(image) << text;
        EXPECT_GT(image->width, 0);
        EXPECT_EQ(image->rgba.size(), static_cast<size_t>(image->width) * image->height * 4);
    }
    // A size of zero and an empty text both give the one-pixel-wide image, not null.
    EXPECT_EQ(TextRasterizer::Render(Style(0), "zero size")->width, 1);
    EXPECT_EQ(TextRasterizer::Render(Style(30), "")->width, 1);
}

}  // namespace
}  // namespace platform
