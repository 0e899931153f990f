#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/MixerDevice.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"

namespace platform {

class AudioSource;

struct AudioSettings {
    // False: never touch the sound hardware (headless runs); sounds are still tracked.
    bool openDevice = true;
    int frequency = 44100;
    int mixChannels = 32;
};

// Plays the audio sources' sounds. Keeps track of every playing sound in game time (unscaled
// seconds), so a run without a sound device, or with SDL's dummy driver, behaves like one with
// speakers. Holds the clip library and a global volume and mute for the sound option.
class AudioSystem : public EngineSystem {
public:
    enum class PlayKind { Main, OneShot };

    // What plays right now.
    struct Playing {
        std::string clip;
        Ref<AudioSource> source;
        bool loop;
        bool oneShot;
        // Final volume with the source's volume and mute and the global volume and mute applied.
        float volume;
        // Seconds since the sound started (within the current pass of a loop).
        double position;
    };

    explicit AudioSystem(AudioSettings settings = {});
    ~AudioSystem() override;

    AudioClipLibrary& clips() { return clips_; }
    const AudioClipLibrary& clips() const { return clips_; }
    bool deviceOpen() const { return device_.isOpen(); }

    void SetMasterVolume(float volume);
    float masterVolume() const { return masterVolume_; }
    void SetMuted(bool muted);
    bool muted() const { return muted_; }

    // Called by AudioSource. An unknown clip name warns once and plays nothing; so does a
    // disabled source.
    void Play(AudioSource& source, const std::string& clipName, PlayKind kind, float volumeScale);
    void StopSource(const AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;
    std::vector<Playing> playing() const;

    // Advances the playing sounds by the frame's unscaled time; drops finished ones.
    void BeginFrame() override;
    // Applies volume changes made during the frame.
    void Render() override;
    void OnComponentGone(Component& component) override;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        Ref<AudioSource> source;
        const AudioSource* owner;
        PlayKind kind;
        bool loop;
        float volumeScale;
        double position;
        int channel;
        float appliedVolume;
    };

    float VolumeOf(const Voice& voice) const;
    int FreeChannel();
    void StopVoice(Voice& voice);
    void StopWhere(const AudioSource* owner, bool mainOnly);
    void SyncVolumes();

    AudioClipLibrary clips_;
    MixerDevice device_;
    std::vector<Voice> voices_;
    std::set<std::string, std::less<>> warnedClips_;
    float masterVolume_ = 1.0f;
    bool muted_ = false;
};

}  // namespace platform
