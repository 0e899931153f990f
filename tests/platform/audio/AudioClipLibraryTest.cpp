#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioClipLibrary.h"

using platform::AudioClip;
using platform::AudioClipLibrary;

namespace {

AudioClip Clip(const std::string& name, float sample) {
    return AudioClip(name, 8000, {sample});
}

// A loader runs when its clip is first asked for, once, and its clip is kept; a clip added
// later under the same name replaces the loader.
TEST(AudioClipLibraryTest, ALoaderRunsOnceWhenItsClipIsFirstAskedFor) {
    AudioClipLibrary library;
    int loads = 0;
    library.AddLoader("Coin", [&loads] {
        ++loads;
        return Clip("Coin", 0.5f);
    });
    library.AddLoader("Ball", [] { return Clip("Ball", 0.25f); });
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(library.names(), (std::vector<std::string>{"Ball", "Coin"}));

    const auto first = library.Find("Coin");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->samples(), std::vector<float>{0.5f});
    EXPECT_EQ(library.Find("Coin"), first);
    EXPECT_EQ(loads, 1);

    library.Add(Clip("Ball", 1.0f));
    EXPECT_EQ(library.Find("Ball")->samples(), std::vector<float>{1.0f});
    EXPECT_FALSE(library.Find("Bumper"));
}

}  // namespace
