/*
 * Plays music and effects through two audio sources, one for the looping track and one for
 * one-shots. Awake creates the sources, applies the stored options and builds the map from sounds
 * to clips that both play methods look up. A sound without a clip is passed over silently. The
 * options are written both to the stored preferences and to DataManager, which PlayFxSound
 * consults for each effect.
 */
#include "game/SoundManager.h"

#include "game/DataManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {
constexpr const char* kOn = "on";
constexpr const char* kOff = "off";
}  // namespace

void SoundManager::VisitFields(platform::FieldVisitor& v) {
    v.Field("Sounds", Sounds);
    v.Field("BallSoundVolume", BallSoundVolume);
}

void SoundManager::Awake() {
    // An object that fails to claim the instance stops here, without sources or clips.
    if (!ClaimInstance())
        return;
    BGMSource = gameObject().AddComponent<platform::AudioSource>();
    FXSource = gameObject().AddComponent<platform::AudioSource>();
    InitSound();
}

void SoundManager::InitSound() {
    // Applying an option also saves it, so a missing one is stored as "on" from the first start.
    TurnVolume(StoredOptionOn(KEY_SOUND_OPTION));
    TurnVibe(StoredOptionOn(KEY_VIBRATION_OPTION));
    soundDict.clear();
    for (const std::string& clip : Sounds) {
        for (size_t i = 0; i < kSoundNames.size(); ++i) {
            // The index in kSoundNames becomes the SoundName value, so the table has to keep the
            // order of the enum. If a clip is listed twice, try_emplace keeps the first entry.
            if (clip == kSoundNames[i])
                soundDict.try_emplace(static_cast<SoundName>(i), clip);
        }
    }
    BGMSource->loop = true;
}

bool SoundManager::StoredOptionOn(const std::string& key) {
    return platform::PlayerPrefs::GetString(key, kOn) != kOff;
}

const std::string* SoundManager::ClipOf(SoundName name) const {
    const auto found = soundDict.find(name);
    return found == soundDict.end() ? nullptr : &found->second;
}

void SoundManager::PlayBGM(SoundName _name) {
    const std::string* clip = ClipOf(_name);
    if (!clip || !BGMSource)
        return;
    // A track that was stopped isn't playing any more, so asking for the same clip starts it
    // again.
    if (BGMSource->clip == *clip && BGMSource->isPlaying())
        return;
    BGMSource->clip = *clip;
    BGMSource->Play();
}

void SoundManager::PlayFxSound(SoundName _name) {
    if (!FXSource)
        return;
    const float fullVolume = _name == SoundName::Ball ? BallSoundVolume : kFXVolume;
    // The effects share one source, so its volume is set anew for each: 0.5 by default for Ball,
    // 1.0 for the others, 0 with sound off.
    FXSource->volume = DataManager::Instance()->SoundOn ? fullVolume : 0.0f;
    if (const std::string* clip = ClipOf(_name))
        FXSource->PlayOneShot(*clip);
}

void SoundManager::TurnVolume(bool on) {
    if (FXSource)
        FXSource->volume = on ? kFXVolume : 0.0f;
    // Switching sound off only mutes the track; it isn't stopped here.
    if (BGMSource)
        BGMSource->volume = on ? kBGMVolume : 0.0f;
    platform::PlayerPrefs::SetString(KEY_SOUND_OPTION, on ? kOn : kOff);
    DataManager::Instance()->SoundOn = on;
}

void SoundManager::TurnVibe(bool _on) {
    DataManager::Instance()->VibeOn = _on;
    platform::PlayerPrefs::SetString(KEY_VIBRATION_OPTION, _on ? kOn : kOff);
}

void SoundManager::StopAllSound(bool _stopBGM) {
    if (_stopBGM && BGMSource)
        BGMSource->Stop();
    if (FXSource)
        FXSource->Stop();
}
