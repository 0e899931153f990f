/*
 * Exercises the game's sound manager against an audio system that only keeps a list of what is
 * playing. A test sets stored options, creates a manager with a chosen list of clips, asks for
 * tracks or effects, and reads name, volume and position back from that list. Options live in two
 * places, the preferences and the data manager, and both are checked to agree. The last test sends
 * hand-made contacts to an object that clicks when a ball touches it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/DataManager.h"
#include "game/SoundManager.h"
#include "game/SoundObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collision.h"
#include "platform/prefs/PlayerPrefs.h"

using platform::PlayerPrefs;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An engine with an audio system that tracks sounds without a device, holding a clip for every
// sound name plus clips that no sound may use.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Preferences are in memory and emptied first, so a test starts with no stored option and
        // leaves nothing on disk.
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::DeleteAll();
        engine = std::make_unique<platform::Engine>();
        audio = std::make_unique<platform::AudioSystem>(platform::AudioSettings{false});
        for (const char* name : {"Ball", "BG", "Bumper", "Coin", "Lobby", "Slingshot", "Spinner",
                                 "Target", "Size", "bumper", "Extra"}) {
            // 2000 samples at 1000 per second make a clip of two seconds, which the looping test
            // has to outlast.
            audio->clips().Add(platform::AudioClip(name, 1000, std::vector<float>(2000, 0.5f)));
        }
        engine->AddSystem(audio.get());
    }
    // The engine was given a plain pointer to the audio system, so it has to go first. Left to the
    // members' own destruction the order would be reversed, because audio is declared last.
    void TearDown() override {
        engine.reset();
        audio.reset();
    }

    // A scene object carrying a sound manager with these clips, as a scene file would make it.
    SoundManager* MakeManager(std::vector<std::string> clips = {"Ball", "BG", "Bumper", "Coin",
                                                                "Lobby", "Slingshot", "Spinner",
                                                                "Target"}) {
        platform::GameObject* object = engine->CreateObject("SoundManager");
        // The object is off while its fields are filled in, so the manager already has its clips
        // and ball volume when it is switched on.
        object->SetActive(false);
        auto* manager = object->AddComponent<SoundManager>();
        manager->Sounds = std::move(clips);
        manager->BallSoundVolume = 0.4f;
        object->SetActive(true);
        return manager;
    }
    void Run(float seconds) {
        // The small margin absorbs rounding in the summed time. Run(kFrame) gives exactly one
        // frame, as the second pass compares a full frame with slightly less than one.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame)
            engine->Frame(kFrame);
    }
    // What plays under that clip name, if anything.
    std::optional<platform::AudioSystem::Playing> Sound(const std::string& clip) const {
        // The result is a copy of the first match, so it does not follow later changes; callers
        // ask again after each frame. Tests that dereference it directly rely on the sound being
        // in the list.
        for (const auto& playing : audio->playing()) {
            if (playing.clip == clip)
                return playing;
        }
        return std::nullopt;
    }
    static bool SoundOn() { return DataManager::Instance()->SoundOn; }
    static bool VibeOn() { return DataManager::Instance()->VibeOn; }

    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::AudioSystem> audio;
};

TEST_F(SoundManagerTest, SoundOffSilencesAndSoundOnRestoresEveryVolume) {
    SoundManager* sound = MakeManager();
    sound->PlayBGM(SoundName::BG);
    sound->TurnVolume(false);
    EXPECT_FALSE(SoundOn());
    EXPECT_EQ(PlayerPrefs::GetString("Sound_Option"), "off");
    // With sound off an effect is still started and listed, only at volume zero.
    sound->PlayFxSound(SoundName::Bumper);
    Run(kFrame);
    EXPECT_EQ(Sound("BG")->volume, 0.0f);
    EXPECT_EQ(Sound("Bumper")->volume, 0.0f);

    sound->TurnVolume(true);
    EXPECT_TRUE(SoundOn());
    EXPECT_EQ(PlayerPrefs::GetString("Sound_Option"), "on");
    EXPECT_FLOAT_EQ(sound->BGMSource->volume, 0.3f);
    EXPECT_FLOAT_EQ(sound->FXSource->volume, 1.0f);
    // The ball sound uses the 0.4 set in MakeManager instead of the effect volume of 1.0. Coin
    // afterwards is back at 1.0, so the lower volume must not stay behind for other effects.
    sound->PlayFxSound(SoundName::Ball);
    Run(kFrame);
    EXPECT_FLOAT_EQ(Sound("BG")->volume, 0.3f);
    EXPECT_FLOAT_EQ(Sound("Ball")->volume, 0.4f);
    sound->PlayFxSound(SoundName::Coin);
    Run(kFrame);
    EXPECT_FLOAT_EQ(Sound("Coin")->volume, 1.0f);
}

TEST_F(SoundManagerTest, AnyStoredOptionButOffMeansOn) {
    struct Case {
        std::optional<std::string> stored;
        bool on;
    };
    // Only the exact lower case word turns an option off. A missing entry or any other text, such
    // as OFF in capitals, leaves it on.
    const Case cases[] = {{std::nullopt, true}, {"on", true}, {"off", false},
                          {"OFF", true},        {"", true},   {"0", true}};
    for (const Case& c : cases) {
        // Each case rebuilds everything by hand, because the options are read when a manager
        // starts and the previous case has written its own back.
        TearDown();
        SetUp();
        if (c.stored) {
            PlayerPrefs::SetString("Sound_Option", *c.stored);
            PlayerPrefs::SetString("Vibration_Option", *c.stored);
        }
        SoundManager* sound = MakeManager();
        const std::string label = c.stored.value_or("(missing)");
        EXPECT_EQ(SoundOn(), c.on) << label;
        EXPECT_EQ(VibeOn(), c.on) << label;
        EXPECT_FLOAT_EQ(sound->BGMSource->volume, c.on ? 0.3f : 0.0f) << label;
        // The option is stored back in its two-word form.
        EXPECT_EQ(PlayerPrefs::GetString("Sound_Option"), c.on ? "on" : "off") << label;
        EXPECT_EQ(PlayerPrefs::GetString("Vibration_Option"), c.on ? "on" : "off") << label;
    }
}

TEST_F(SoundManagerTest, VibrationToggleStoresAndMirrorsTheOption) {
    SoundManager* sound = MakeManager();
    // Each toggle must reach both the data manager and the preferences within the call; no frame
    // is run.
    sound->TurnVibe(false);
    EXPECT_FALSE(VibeOn());
    EXPECT_EQ(PlayerPrefs::GetString("Vibration_Option"), "off");
    sound->TurnVibe(true);
    EXPECT_TRUE(VibeOn());
    EXPECT_EQ(PlayerPrefs::GetString("Vibration_Option"), "on");
}

TEST_F(SoundManagerTest, TheSameTrackKeepsPlayingAndAnotherStartsFromTheTop) {
    SoundManager* sound = MakeManager();
    sound->PlayBGM(SoundName::BG);
    Run(0.5f);
    sound->PlayBGM(SoundName::BG);
    Run(kFrame);
    ASSERT_TRUE(Sound("BG"));
    // Half a second plus one frame is about 0.517. Had the second request restarted the track, the
    // position would be only about 0.017.
    EXPECT_NEAR(Sound("BG")->position, 0.5 + kFrame, 0.02);
    EXPECT_TRUE(Sound("BG")->loop);

    sound->PlayBGM(SoundName::Lobby);
    // The change of track is checked before any frame runs, so the old one must stop and the new
    // one start within the call.
    EXPECT_FALSE(Sound("BG"));
    ASSERT_TRUE(Sound("Lobby"));
    EXPECT_NEAR(Sound("Lobby")->position, 0.0, 1e-6);
    Run(3.0f);  // longer than the clip: the track loops
    EXPECT_TRUE(Sound("Lobby"));
}

TEST_F(SoundManagerTest, StoppedTrackPlaysAgainWhenAskedFor) {
    SoundManager* sound = MakeManager();
    sound->PlayBGM(SoundName::BG);
    sound->StopAllSound(true);
    EXPECT_TRUE(audio->playing().empty());
    // Asking for the current track normally changes nothing, so a stop has to make the manager
    // forget that it was playing.
    sound->PlayBGM(SoundName::BG);
    EXPECT_TRUE(Sound("BG"));
}

TEST_F(SoundManagerTest, StopAllSoundKeepsTheTrackUnlessAsked) {
    SoundManager* sound = MakeManager();
    sound->PlayBGM(SoundName::BG);
    sound->PlayFxSound(SoundName::Coin);
    // The argument decides about the track alone; effects are stopped either way.
    sound->StopAllSound(false);
    EXPECT_TRUE(Sound("BG"));
    EXPECT_FALSE(Sound("Coin"));
}

TEST_F(SoundManagerTest, OnlyClipsNamedExactlyAfterASoundArePlayed) {
    // Here bumper differs from the sound name in case, and Size is the enum's end marker, not a
    // sound. BG exists in the audio system but is not in this manager's list, so it stays silent
    // too. Coin appears twice and must still play once.
    SoundManager* sound = MakeManager({"Size", "bumper", "Extra", "Coin", "Coin"});
    EXPECT_EQ(sound->ClipOf(SoundName::Bumper), nullptr);
    EXPECT_EQ(sound->ClipOf(SoundName::Size), nullptr);
    sound->PlayFxSound(SoundName::Size);
    sound->PlayFxSound(SoundName::Bumper);
    sound->PlayBGM(SoundName::BG);
    EXPECT_TRUE(audio->playing().empty());
    sound->PlayFxSound(SoundName::Coin);
    ASSERT_EQ(audio->playing().size(), 1u);
    EXPECT_EQ(audio->playing()[0].clip, "Coin");
}

TEST_F(SoundManagerTest, ManagerMadeOnDemandAppliesTheOptionsButPlaysNothing) {
    PlayerPrefs::SetString("Sound_Option", "off");
    // No scene object exists yet, so this call creates the manager, and the next call must return
    // the same one. Made this way it has no clips.
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->gameObject().name, "SoundManager");
    EXPECT_EQ(SoundManager::Instance(), sound);
    EXPECT_FALSE(SoundOn());
    EXPECT_TRUE(VibeOn());
    EXPECT_EQ(PlayerPrefs::GetString("Vibration_Option"), "on");
    sound->TurnVolume(true);
    // Every name is tried both as track and as effect, and the sound is on, so the empty list
    // comes from the absent clips.
    for (int i = 0; i < static_cast<int>(SoundName::Size); ++i) {
        sound->PlayBGM(static_cast<SoundName>(i));
        sound->PlayFxSound(static_cast<SoundName>(i));
    }
    EXPECT_TRUE(audio->playing().empty());
}

TEST_F(SoundManagerTest, ALaterSceneCopyGivesWayToTheFirstManager) {
    SoundManager* first = MakeManager();
    MakeManager();
    // The surplus copy is counted after a frame, when only the first manager may be left.
    Run(kFrame);
    EXPECT_EQ(SoundManager::Instance(), first);
    EXPECT_EQ(engine->FindObjectsOfType<SoundManager>().size(), 1u);
}

TEST_F(SoundManagerTest, SoundObjectClicksOnlyForBalls) {
    platform::Layers::SetName(platform::Layers::kBall, "Ball");
    MakeManager();
    auto* post = engine->CreateObject("Post")->AddComponent<SoundObject>();
    platform::GameObject* other = engine->CreateObject("Other");
    platform::Collision contact;
    // The contact is passed in directly, without physics. Both calls use the same contact, and
    // only the layer of the other object changes, so the layer alone decides whether there is a
    // click.
    contact.gameObject = other;
    post->OnCollisionEnter(contact);
    EXPECT_TRUE(audio->playing().empty());
    other->SetLayer(platform::Layers::kBall);
    post->OnCollisionEnter(contact);
    ASSERT_EQ(audio->playing().size(), 1u);
    EXPECT_EQ(audio->playing()[0].clip, "Ball");
}

}  // namespace
