/*
 * Checks a folder of stored sounds that stands between the synthesizer and the clip library. Find
 * only looks for a usable file, while Get falls back to making the sound and writing it, so many
 * tests call Find again after Get to see what reached the disk. Freshly synthesized samples serve
 * as the reference and are compared exactly. The damage cases spoil a stored file in different
 * ways and expect the same recovery from each.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/SoundCache.h"
#include "platform/audio/SoundSynth.h"

using platform::SoundCache;
using platform::SoundSynth;

namespace {

constexpr int kRate = 22050;

class SoundCacheTest : public ::testing::Test {
protected:
    // The folder is removed but not created, so a test starts without one and the cache has to
    // create it when it first stores a sound. The test name in the path keeps the tests of a run
    // out of each other's files.
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() /
            ("sound-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Binary mode matters here: newline translation on some platforms would change the bytes. A
    // file that can't be opened gives an empty string.
    std::string Bytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the cache reads the file again.
    void Overwrite(const std::string& path, const std::string& bytes) const {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::filesystem::path folder;
};

TEST_F(SoundCacheTest, MissMakesAndStoresThenHitReadsTheSameSamples) {
    const SoundCache cache(folder.string());
    EXPECT_FALSE(cache.Find("Ball", kRate));
    const auto made = cache.Get("Ball", kRate);
    EXPECT_EQ(made.samples(), SoundSynth::Make("Ball", kRate).samples());
    ASSERT_TRUE(std::filesystem::exists(cache.PathOf("Ball")));

    const auto found = cache.Find("Ball", kRate);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->samples(), made.samples());
    EXPECT_EQ(found->frequency(), kRate);
    // Another sample rate is another recipe: not served from this file.
    EXPECT_FALSE(cache.Find("Ball", 2 * kRate));
}

TEST_F(SoundCacheTest, KeysFollowTheRecipeNameAndRate) {
    const uint64_t ball = SoundCache::KeyOf("Ball", kRate);
    EXPECT_EQ(SoundCache::KeyOf("Ball", kRate), ball);
    EXPECT_NE(SoundCache::KeyOf("Ball", 2 * kRate), ball);
    EXPECT_NE(SoundCache::KeyOf("Coin", kRate), ball);
    // Music is identified without rendering a minute of it.
    EXPECT_NE(SoundCache::KeyOf("BG", kRate), SoundCache::KeyOf("Lobby", kRate));
}

// `apply` gets the bytes of the intact Ball file and of the Coin file, and returns what is written
// over the Ball file.
struct Damage {
    const char* name;
    std::function<std::string(const std::string& good, const std::string& other)> apply;
};

class DamagedCacheTest : public SoundCacheTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedCacheTest, IsIgnoredAndRegenerated) {
    const SoundCache cache(folder.string());
    cache.Get("Ball", kRate);
    cache.Get("Coin", kRate);
    const std::string path = cache.PathOf("Ball");
    Overwrite(path, GetParam().apply(Bytes(path), Bytes(cache.PathOf("Coin"))));

    EXPECT_FALSE(cache.Find("Ball", kRate));
    const auto expected = SoundSynth::Make("Ball", kRate).samples();
    EXPECT_EQ(cache.Get("Ball", kRate).samples(), expected);
    // A cache that made the sound again on each call without rewriting the file would pass the
    // check above; this second Find catches it.
    const auto repaired = cache.Find("Ball", kRate);
    ASSERT_TRUE(repaired);
    EXPECT_EQ(repaired->samples(), expected);
}

// AnotherClipsFile is intact in itself, so it is refused only if the contents are matched against
// the sound asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedCacheTest,
    ::testing::Values(
        Damage{"Empty", [](const std::string&, const std::string&) { return std::string(); }},
        Damage{"Truncated", [](const std::string& good,
                               const std::string&) { return good.substr(0, good.size() / 2); }},
        Damage{"HeaderOnly",
               [](const std::string& good, const std::string&) { return good.substr(0, 24); }},
        Damage{"FlippedSample",
               [](const std::string& good, const std::string&) {
                   std::string bad = good;
                   // One flipped bit leaves the file size as it was, so a size check alone can't
                   // notice it.
                   bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x40);
                   return bad;
               }},
        Damage{"HugeCount",
               [](const std::string& good, const std::string&) {
                   std::string bad = good;
                   // Read as one 64-bit integer, eight bytes of 0x7f give about 9.2e18 in either
                   // byte order, far more than the file could hold.
                   for (size_t i = 16; i < 24; ++i)
                       bad[i] = '\x7f';
                   return bad;
               }},
        Damage{"AnotherClipsFile",
               [](const std::string&, const std::string& other) { return other; }},
        Damage{"NotACacheFile",
               [](const std::string&, const std::string&) { return std::string("RIFF....WAVE"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundCacheTest, AddAllToFillsTheLibraryFromAnEmptyFolder) {
    platform::AudioClipLibrary library;
    // This cache object is gone before the library is asked for a clip, so whatever the library
    // keeps must not refer back to it.
    SoundCache(folder.string()).AddAllTo(library, 8000);
    for (std::string_view name : SoundSynth::Names()) {
        SCOPED_TRACE(std::string(name));
        ASSERT_TRUE(library.Find(name));
        EXPECT_TRUE(std::filesystem::exists(SoundCache(folder.string()).PathOf(name)));
    }
}

// From a warm folder the clips are read when first asked for: one damaged in the meantime is
// made afresh then, and its file repaired.
TEST_F(SoundCacheTest, AddAllToFromAWarmFolderReadsEachClipWhenFirstAskedFor) {
    platform::AudioClipLibrary made;
    const SoundCache cache(folder.string());
    cache.AddAllTo(made, 8000);
    platform::AudioClipLibrary warm;
    // The first library filled the folder, so this one finds the files in place. The damage has to
    // come after this call and before the first Find on `warm`, or the test would not show when
    // the file is read.
    cache.AddAllTo(warm, 8000);
    const std::string ball = cache.PathOf("Ball");
    std::string bytes = Bytes(ball);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x40);
    Overwrite(ball, bytes);

    EXPECT_EQ(warm.names(), made.names());
    for (std::string_view name : SoundSynth::Names()) {
        SCOPED_TRACE(std::string(name));
        ASSERT_TRUE(warm.Find(name));
        EXPECT_EQ(warm.Find(name)->samples(), made.Find(name)->samples());
    }
    EXPECT_TRUE(cache.Find("Ball", 8000)) << "the damaged file is written again";
}

}  // namespace
