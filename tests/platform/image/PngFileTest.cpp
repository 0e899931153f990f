/*
 * Checks that PngFile writes and reads RGBA pixels without loss, converts other PNG formats to
 * RGBA, and refuses bad input with a message. The round trip uses PngFile on both sides, while the
 * format test writes its files with libpng directly, so reading is also tested against a separate
 * writer. Files live in a temporary folder made for each test and removed after it.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/image/PngFile.h"

using platform::ImageData;
using platform::PngFile;

namespace {

class PngFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("png-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // A file in another PNG format, written by libpng itself.
    void WriteAs(const std::string& path, png_uint_32 format, int width, int height,
                 const std::vector<uint8_t>& pixels) const {
        // The simplified libpng API expects the structure to be zeroed and its version set before
        // use.
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(width);
        png.height = static_cast<png_uint_32>(height);
        png.format = format;
        // The first 0 leaves 16-bit data unconverted, and the second, the row stride, tells libpng
        // that the rows are tightly packed. No colour map is passed.
        ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr))
            << png.message;
    }

    std::filesystem::path folder;
};

TEST_F(PngFileTest, WrittenImageReadsBackTheSamePixelsRowsTopFirst) {
    ImageData image;
    image.width = 3;
    image.height = 2;
    // Every pixel is different, so swapped rows or channels would show. The alpha values 128, 4,
    // 253 and 6 would also reveal colours that had been multiplied by alpha.
    image.rgba = {255, 0, 0, 255, 0,   255, 0,   128, 0, 0, 255, 0,  // top row
                  1,   2, 3, 4,   250, 251, 252, 253, 9, 8, 7,   6};
    std::string error;
    ASSERT_TRUE(PngFile::Write(Path("a.png"), image, error)) << error;
    const std::optional<ImageData> read = PngFile::Read(Path("a.png"), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->width, 3);
    EXPECT_EQ(read->height, 2);
    EXPECT_EQ(read->rgba, image.rgba);
}

TEST_F(PngFileTest, OtherColourTypesReadAsOpaqueRgba) {
    struct Case {
        const char* name;
        png_uint_32 format;
        std::vector<uint8_t> pixels;  // two pixels
        std::vector<uint8_t> rgba;
    };
    // Alpha becomes 255 only where the format has none. Gray 10 turns into 10, 10, 10, 255, while
    // gray-alpha 10, 20 keeps its 20. The bgra row 3, 2, 1, 9 comes back with red and blue
    // exchanged, as 1, 2, 3, 9.
    const std::vector<Case> cases = {
        {"gray", PNG_FORMAT_GRAY, {10, 200}, {10, 10, 10, 255, 200, 200, 200, 255}},
        {"gray-alpha", PNG_FORMAT_GA, {10, 20, 200, 255}, {10, 10, 10, 20, 200, 200, 200, 255}},
        {"rgb", PNG_FORMAT_RGB, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
        {"bgra", PNG_FORMAT_BGRA, {3, 2, 1, 9, 6, 5, 4, 99}, {1, 2, 3, 9, 4, 5, 6, 99}},
    };
    for (const Case& c : cases) {
        const std::string path = Path(std::string(c.name) + ".png");
        // Two pixels wide and one high, so the byte lists hold 2, 4, 6 or 8 values depending on
        // the format.
        WriteAs(path, c.format, 2, 1, c.pixels);
        std::string error;
        const std::optional<ImageData> read = PngFile::Read(path, error);
        ASSERT_TRUE(read) << c.name << ": " << error;
        EXPECT_EQ(read->rgba, c.rgba) << c.name;
    }
}

TEST_F(PngFileTest, MissingDamagedOrForeignFilesAreRefusedWithAReason) {
    ImageData image;
    image.width = 16;
    image.height = 16;
    image.rgba.assign(16 * 16 * 4, 77);
    std::string error;
    ASSERT_TRUE(PngFile::Write(Path("whole.png"), image, error)) << error;
    std::ifstream in(Path("whole.png"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Half of the file still begins with a valid PNG signature, so the reader has to notice the
    // missing data later on. The text file fails at the signature.
    std::ofstream(Path("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(Path("text.png"), std::ios::binary) << "not a picture at all";
    for (const char* name : {"missing.png", "cut.png", "text.png"}) {
        // Emptied before each read, so the message checked below must come from this call and not
        // from an earlier one.
        error.clear();
        EXPECT_FALSE(PngFile::Read(Path(name), error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    // The same bytes decoded from memory: the whole file reads, the damaged ones do not.
    const std::optional<ImageData> decoded = PngFile::Decode(bytes, error);
    // A failed ASSERT ends the test here, so the optional is not dereferenced when it is empty.
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->rgba, image.rgba);
    for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), std::string("no")}) {
        error.clear();
        EXPECT_FALSE(PngFile::Decode(damaged, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(PngFileTest, WritingAnEmptyImageOrToAFolderThatIsNotThereFails) {
    ImageData image;
    image.width = 2;
    image.height = 2;
    image.rgba.assign(2 * 2 * 4, 1);
    ImageData cut = image;
    // A 2 x 2 image needs 16 bytes; with 7 left, the size no longer agrees with the dimensions,
    // and Write must refuse it.
    cut.rgba.resize(7);
    std::string error;
    EXPECT_FALSE(PngFile::Write(Path("empty.png"), ImageData{}, error));
    EXPECT_FALSE(PngFile::Write(Path("short.png"), cut, error));
    error.clear();
    // Here the image itself is good, so the failure comes from the path: Write does not create
    // missing folders.
    EXPECT_FALSE(PngFile::Write(Path("no/such/folder/a.png"), image, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
