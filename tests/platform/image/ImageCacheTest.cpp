/*
 * Reads a small PNG through ImageCache and inspects the files the cache leaves in its folder. Each
 * test gets its own temporary root with the picture and the cache folder inside it. The tests
 * cover a first read, a repeated read, an edited picture, damaged entries, a folder that cannot be
 * used and pictures that cannot be decoded. The cache folder is a static setting, so it is set
 * before each test and reset after it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image/ImageCache.h"
#include "platform/image/PngFile.h"

using platform::ImageCache;
using platform::ImageData;
using platform::PngFile;

namespace {

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("image-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name, since old entries
        // would upset the file counts.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        png = (root / "picture.png").string();
        folder = root / "images";
        ImageCache::SetFolder(folder.string());
    }
    void TearDown() override {
        ImageCache::SetFolder("");
        std::filesystem::remove_all(root);
    }

    static ImageData Picture(uint8_t shade) {
        ImageData image;
        image.width = 5;
        image.height = 3;
        // 5 x 3 gives 15 pixels of four bytes each. Green holds the pixel's index, so a pixel in
        // the wrong place is noticed, and red holds the shade that tells two pictures apart.
        for (int i = 0; i < 15; ++i)
            image.rgba.insert(image.rgba.end(), {shade, static_cast<uint8_t>(i), 7, 200});
        return image;
    }
    void WritePng(const ImageData& image) const {
        std::string error;
        // An ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(PngFile::Write(png, image, error)) << error;
    }
    std::vector<uint8_t> ReadPixels() const {
        std::string error;
        const std::optional<ImageData> image = ImageCache::Read(png, error);
        // ASSERT macros need a void function, so this records the failure and returns an empty
        // list, which then differs from the expected pixels.
        EXPECT_TRUE(image) << error;
        return image ? image->rgba : std::vector<uint8_t>{};
    }
    std::vector<std::filesystem::path> CachedFiles() const {
        std::vector<std::filesystem::path> files;
        std::error_code ignored;
        // The overload with an error code gives an empty range if the folder does not exist, where
        // the other one would throw.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            files.push_back(entry.path());
        return files;
    }
    static ino_t Inode(const std::filesystem::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    std::filesystem::path root;
    std::filesystem::path folder;
    std::string png;
};

TEST_F(ImageCacheTest, FirstReadStoresThePixelsAndLaterReadsUseThemUntouched) {
    WritePng(Picture(10));
    EXPECT_EQ(ReadPixels(), Picture(10).rgba);
    const std::vector<std::filesystem::path> files = CachedFiles();
    ASSERT_EQ(files.size(), 1u);
    // An entry replaced by renaming a new file over it would have another inode number.
    const ino_t stored = Inode(files[0]);
    EXPECT_EQ(ReadPixels(), Picture(10).rgba);
    EXPECT_EQ(Inode(files[0]), stored) << "a hit must not write the entry again";
}

TEST_F(ImageCacheTest, AnEditedPictureIsDecodedAfreshInPlaceOfItsEntry) {
    WritePng(Picture(10));
    ReadPixels();
    // Same path and same dimensions, so only the content tells the cache that its entry is out of
    // date.
    WritePng(Picture(99));
    EXPECT_EQ(ReadPixels(), Picture(99).rgba);
    EXPECT_EQ(CachedFiles().size(), 1u);
}

TEST_F(ImageCacheTest, DamagedEntriesAreIgnoredAndWrittenAgain) {
    // Each function takes the intact bytes and returns a damaged version: nine bytes cut from the
    // end, one byte altered, other content, or nothing at all.
    const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> damages = {
        {"cut short", [](std::string bytes) { return bytes.substr(0, bytes.size() - 9); }},
        {"a pixel changed",
         [](std::string bytes) {
             bytes[30] ^= 0x5a;
             return bytes;
         }},
        {"no header", [](std::string) { return std::string("junk"); }},
        {"empty", [](std::string) { return std::string(); }},
    };
    WritePng(Picture(10));
    ReadPixels();
    // at() throws if no entry was stored, which fails the test here rather than reading past the
    // end.
    const std::filesystem::path entry = CachedFiles().at(0);
    for (const auto& [name, damage] : damages) {
        std::ifstream in(entry, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        in.close();
        // The temporary stream is closed at the end of this statement, so the damage is on disk
        // before the next read. Each round starts from a good entry because the round before
        // checked that it was restored.
        std::ofstream(entry, std::ios::binary | std::ios::trunc) << damage(bytes);
        EXPECT_EQ(ReadPixels(), Picture(10).rgba) << name;
        std::ifstream again(entry, std::ios::binary);
        EXPECT_EQ(
            std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()),
            bytes)
            << name << ": the entry is written again";
    }
}

TEST_F(ImageCacheTest, AFolderThatCannotBeWrittenOnlyCostsTheDecode) {
    // A plain file with the folder's name prevents entries from being created in it, whatever
    // rights the user running the test has.
    std::ofstream(folder) << "a file where the folder should be";
    WritePng(Picture(10));
    // Nothing can be stored, so both reads must decode the picture and still succeed.
    EXPECT_EQ(ReadPixels(), Picture(10).rgba);
    EXPECT_EQ(ReadPixels(), Picture(10).rgba);
}

TEST_F(ImageCacheTest, MissingOrBrokenPicturesAreRefusedWithAReasonWithOrWithoutAFolder) {
    std::ofstream(root / "text.png") << "not a picture";
    std::filesystem::create_directories(root / "folder.png");
    // Runs the same three bad paths under both settings, so the refusal and its message do not
    // depend on the cache.
    for (const std::string& cacheFolder : {folder.string(), std::string()}) {
        ImageCache::SetFolder(cacheFolder);
        for (const std::string& path :
             {(root / "missing.png").string(), (root / "text.png").string(),
              (root / "folder.png").string()}) {
            std::string error;
            EXPECT_FALSE(ImageCache::Read(path, error)) << path;
            EXPECT_FALSE(error.empty()) << path;
        }
    }
    EXPECT_TRUE(CachedFiles().empty());
}

}  // namespace
