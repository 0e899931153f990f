#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Singleton.h"
#include "playfield/SoundName.h"

namespace platform {
class AudioSource;
}

// The one sound player of the application, kept across scene loads: a looping background track
// and one-shot effects chosen by SoundName, plus the stored sound and vibration options that it
// mirrors in DataManager.
class SoundManager : public platform::PersistentSingleton<SoundManager> {
public:
    static constexpr float kBGMVolume = 0.3f;
    static constexpr float kFXVolume = 1.0f;
    static inline const std::string KEY_SOUND_OPTION = "Sound_Option";
    static inline const std::string KEY_VIBRATION_OPTION = "Vibration_Option";

    // Added on creation: the background source first, then the effect source.
    platform::Ref<platform::AudioSource> BGMSource;
    platform::Ref<platform::AudioSource> FXSource;
    // Clip names in the clip library; a clip serves the sound whose name it bears exactly.
    std::vector<std::string> Sounds;
    float BallSoundVolume = 0.5f;

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;

    // Switches to the sound's track from its start; the track already playing goes on.
    void PlayBGM(SoundName _name);
    // Plays the sound's clip once on top of the effects already playing.
    void PlayFxSound(SoundName _name);
    void TurnVolume(bool on);
    void TurnVibe(bool _on);
    void StopAllSound(bool _stopBGM);

    // The clip that plays a sound, or null when none does.
    const std::string* ClipOf(SoundName name) const;

private:
    void InitSound();
    // Anything stored but "off" means on; a missing option reads as on.
    static bool StoredOptionOn(const std::string& key);

    std::map<SoundName, std::string> soundDict;
};
