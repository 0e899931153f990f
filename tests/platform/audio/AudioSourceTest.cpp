/*
 * Checks how AudioSource components start, stop and mix sounds through an AudioSystem added to the
 * engine. Sources issue the calls, engine frames move the time on, and the tests read the result
 * from isPlaying() and the system's playing() list. The fixture owns the system and the engine
 * only refers to it, so it has to be added before sounds are played and removed before it is
 * destroyed. The last two tests do without the fixture, to cover an engine with no system and a
 * system with no device.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

using platform::AudioClip;
using platform::AudioSource;
using platform::AudioSystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// At 1000 samples per second one sample lasts a millisecond, so 0.5 seconds becomes 500 samples.
AudioClip Clip(const char* name, float seconds) {
    return AudioClip(name, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.5f));
}

// Runs with SDL's dummy audio driver: the mixer opens without speakers.
class AudioSourceTest : public ::testing::Test {
protected:
    // The caller takes ownership of the returned system. The driver variable must be set before
    // the constructor runs, because SDL reads it when audio is initialised.
    static AudioSystem* MakeSystem(platform::AudioSettings settings = {}) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto* system = new AudioSystem(settings);
        system->clips().Add(Clip("Coin", 0.5f));
        system->clips().Add(Clip("BG", 1.0f));
        return system;
    }
    void SetUp() override {
        audio.reset(MakeSystem());
        engine.AddSystem(audio.get());
        source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
    }
    // Members are destroyed in reverse order, so audio goes before engine. Without this call the
    // engine would be left with a pointer to a dead system while it shuts down.
    void TearDown() override { engine.RemoveSystem(audio.get()); }
    // The small margin absorbs rounding in the running sum, which could otherwise add a frame: 0.4
    // seconds is meant to be 24 frames.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame)
            engine.Frame(kFrame);
    }

    platform::Engine engine;
    std::unique_ptr<AudioSystem> audio;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, DummyDriverOpensTheMixer) {
    EXPECT_TRUE(audio->deviceOpen());
}

TEST_F(AudioSourceTest, ClipPlaysForItsLengthThenStops) {
    source->clip = "Coin";
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Run(0.4f);
    EXPECT_TRUE(source->isPlaying());
    // Brings the total to 36 frames, or 0.6 seconds, past the clip's 0.5.
    Run(0.2f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(audio->playing().empty());
}

TEST_F(AudioSourceTest, LoopKeepsPlayingUntilStopped) {
    source->clip = "BG";
    source->loop = true;
    source->Play();
    Run(2.5f);
    ASSERT_EQ(audio->playing().size(), 1u);
    EXPECT_TRUE(audio->playing()[0].loop);
    // 2.5 seconds into a one-second loop is two full rounds and a half. The tolerance is three
    // frames.
    EXPECT_NEAR(audio->playing()[0].position, 0.5, 0.05);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheClipButOneShotsOverlap) {
    source->clip = "BG";
    source->Play();
    Run(0.5f);
    source->Play();
    ASSERT_EQ(audio->playing().size(), 1u);
    EXPECT_EQ(audio->playing()[0].position, 0.0);

    source->PlayOneShot("Coin");
    source->PlayOneShot("Coin", 0.5f);
    EXPECT_EQ(audio->playing().size(), 3u);
    // The list keeps its size because the restarted clip replaces itself: one "BG" and two "Coin"
    // sounds before and after.
    source->Play();
    EXPECT_EQ(audio->playing().size(), 3u) << "restarting the clip leaves the effects alone";
    source->Stop();
    EXPECT_TRUE(audio->playing().empty()) << "Stop ends the effects too";
}

TEST_F(AudioSourceTest, VolumeAndMuteApplyWhilePlaying) {
    source->volume = 0.3f;
    source->PlayOneShot("Coin", 0.5f);
    // The volume heard is the product of the source's, the shot's and the master volume: 0.3 * 0.5
    // * 1 here, later 1 * 0.5 * 0.5 = 0.25. No frame runs between these steps, so each change must
    // show at once, even for a sound already started.
    EXPECT_FLOAT_EQ(audio->playing()[0].volume, 0.15f);
    source->volume = 1.0f;
    EXPECT_FLOAT_EQ(audio->playing()[0].volume, 0.5f);
    audio->SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->playing()[0].volume, 0.25f);
    source->mute = true;
    EXPECT_EQ(audio->playing()[0].volume, 0.0f);
    source->mute = false;
    audio->SetMuted(true);
    EXPECT_EQ(audio->playing()[0].volume, 0.0f);
    audio->SetMuted(false);
    EXPECT_FLOAT_EQ(audio->playing()[0].volume, 0.25f);
    engine.Frame(kFrame);
    EXPECT_TRUE(source->isPlaying()) << "muted sounds still run their course";
}

TEST_F(AudioSourceTest, UnknownClipPlaysNothing) {
    source->clip = "coin";  // names are exact, case included
    source->Play();
    source->PlayOneShot("Size");
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(audio->playing().empty());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheSourceStopsIt) {
    source->PlayOneShot("Coin");
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());

    source->PlayOneShot("Coin");
    EXPECT_FALSE(source->isPlaying()) << "a disabled source plays nothing";

    source->SetEnabled(true);
    source->PlayOneShot("Coin");
    engine.Destroy(&source->gameObject());
    // The source may be gone after this frame, so the check below asks the system and no longer
    // touches the pointer.
    engine.Frame(kFrame);
    EXPECT_TRUE(audio->playing().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    platform::GameObject* holder = engine.CreateObject("Music");
    // Inactive before the component is added, so that clip and playOnAwake are filled in by the
    // time the source is first enabled.
    holder->SetActive(false);
    auto* music = holder->AddComponent<AudioSource>();
    music->clip = "BG";
    music->loop = true;
    music->playOnAwake = true;
    EXPECT_FALSE(music->isPlaying());
    holder->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioSourceTest, FullMixerMakesRoomByDroppingTheOldestEffect) {
    engine.RemoveSystem(audio.get());
    audio.reset();  // one device at a time: the dummy driver has just the one
    // The separate reset above matters: this line alone would build the new system before deleting
    // the old one. The source from SetUp now has to play through the new system.
    audio.reset(MakeSystem({.mixChannels = 2}));
    engine.AddSystem(audio.get());
    ASSERT_TRUE(audio->deviceOpen());
    // With the source at full volume, each sound's volume equals its shot's, which tells the three
    // apart. 0.1 is the oldest and makes way for 0.3.
    source->volume = 1.0f;
    source->PlayOneShot("Coin", 0.1f);
    source->PlayOneShot("Coin", 0.2f);
    source->PlayOneShot("Coin", 0.3f);
    ASSERT_EQ(audio->playing().size(), 2u);
    EXPECT_FLOAT_EQ(audio->playing()[0].volume, 0.2f);
    EXPECT_FLOAT_EQ(audio->playing()[1].volume, 0.3f);
}

TEST(AudioWithoutSystem, SourcesDoNothing) {
    platform::Engine engine;
    auto* source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
    source->clip = "BG";
    source->Play();
    source->PlayOneShot("Coin");
    EXPECT_FALSE(source->isPlaying());
    engine.Frame(kFrame);
}

TEST(AudioWithoutDevice, TracksWhatPlays) {
    platform::Engine engine;
    AudioSystem audio({.openDevice = false});
    engine.AddSystem(&audio);
    audio.clips().Add(Clip("Coin", 0.1f));
    auto* source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
    source->PlayOneShot("Coin");
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_TRUE(source->isPlaying());
    // Seven frames are about 0.117 seconds, just past the 0.1 second clip, so the sound must end
    // by engine time alone.
    for (int i = 0; i < 7; ++i)
        engine.Frame(kFrame);
    EXPECT_FALSE(source->isPlaying());
    // Needed here too, as audio is declared after engine and so is destroyed first.
    engine.RemoveSystem(&audio);
}

}  // namespace
