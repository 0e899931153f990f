/*
 * Checks the mixer by comparing exact sample values. Each test starts sounds on numbered channels,
 * pulls frames through one shared helper and compares what came out. A pull moves the playing
 * sounds forward, so the order and size of the pulls are part of each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/ChannelMixer.h"

using platform::ChannelMixer;

namespace {

// Interleaved stereo frames mixed from `mixer`; the left and right of a frame are always equal.
std::vector<float> Left(ChannelMixer& mixer, size_t frames) {
    // No test expects 99, so a frame that Mix skips, or adds to instead of overwriting, fails the
    // comparison.
    std::vector<float> stereo(frames * 2, 99.0f);
    mixer.Mix(stereo.data(), frames);
    std::vector<float> left;
    for (size_t i = 0; i < frames; ++i) {
        EXPECT_EQ(stereo[i * 2], stereo[i * 2 + 1]) << "frame " << i;
        left.push_back(stereo[i * 2]);
    }
    return left;
}

TEST(ChannelMixerTest, PlaysOnceThenFallsSilentAndFreesTheChannel) {
    const std::vector<float> sound = {0.1f, 0.2f, 0.3f};
    ChannelMixer mixer(2);
    mixer.Play(1, sound, false);
    EXPECT_EQ(Left(mixer, 2), (std::vector<float>{0.1f, 0.2f}));
    EXPECT_TRUE(mixer.playing(1));
    EXPECT_EQ(Left(mixer, 3), (std::vector<float>{0.3f, 0.0f, 0.0f}));
    EXPECT_FALSE(mixer.playing(1));
}

TEST(ChannelMixerTest, LoopWrapsWithinOneBuffer) {
    const std::vector<float> sound = {0.1f, 0.2f};
    ChannelMixer mixer(1);
    mixer.Play(0, sound, true);
    // Five frames wrap a two-sample loop twice and end after its first sample, so the next pull
    // has to begin with 0.2.
    EXPECT_EQ(Left(mixer, 5), (std::vector<float>{0.1f, 0.2f, 0.1f, 0.2f, 0.1f}));
    EXPECT_EQ(Left(mixer, 1), (std::vector<float>{0.2f}));
    mixer.Halt(0);
    EXPECT_EQ(Left(mixer, 2), (std::vector<float>{0.0f, 0.0f}));
}

TEST(ChannelMixerTest, ChannelsAddAtTheirVolumesAndTheSumIsClipped) {
    const std::vector<float> loud = {0.9f, -0.9f, 0.5f};
    const std::vector<float> quiet = {0.4f, -0.4f, 0.25f};
    ChannelMixer mixer(2);
    mixer.SetVolume(1, 0.5f);
    mixer.Play(0, loud, false);
    mixer.Play(1, quiet, false);  // the volume set before the play holds
    // 0.9 + 0.4 * 0.5 = 1.1 is clipped to 1, and 0.5 + 0.25 * 0.5 = 0.625 passes unchanged.
    EXPECT_EQ(Left(mixer, 3), (std::vector<float>{1.0f, -1.0f, 0.625f}));
    mixer.SetVolume(0, 7.0f);  // clamped to 1
    mixer.Play(0, quiet, false);
    // Unclamped, 0.4 * 7 would have come out clipped to 1.
    EXPECT_EQ(Left(mixer, 1), (std::vector<float>{0.4f}));
}

TEST(ChannelMixerTest, ReplayingRestartsAndOutOfRangeChannelsAreIgnored) {
    const std::vector<float> sound = {0.1f, 0.2f, 0.3f};
    const std::vector<float> empty;
    ChannelMixer mixer(1);
    mixer.Play(0, sound, false);
    Left(mixer, 2);
    mixer.Play(0, sound, false);
    EXPECT_EQ(Left(mixer, 1), (std::vector<float>{0.1f}));
    for (int channel : {-1, 1}) {
        mixer.Play(channel, sound, true);
        mixer.SetVolume(channel, 0.5f);
        mixer.Halt(channel);
        EXPECT_FALSE(mixer.playing(channel));
    }
    mixer.Play(0, empty, true);  // nothing to play: the channel is free, not stuck
    EXPECT_FALSE(mixer.playing(0));
    // Two samples of the restarted sound were still unplayed, so silence here also shows that the
    // empty one replaced it.
    EXPECT_EQ(Left(mixer, 2), (std::vector<float>{0.0f, 0.0f}));
}

}  // namespace
