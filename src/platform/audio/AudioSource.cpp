/*
 * Turns a source's calls into requests to the current engine's AudioSystem, which owns the playing
 * sounds. The source keeps no playback state: it passes itself along, and the system reads its
 * volume, mute and loop from it. Enabling may start the clip, and disabling stops what the source
 * plays.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace platform {

void AudioSource::VisitFields(FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("loop", loop);
    v.Field("volume", volume);
    v.Field("playOnAwake", playOnAwake);
    v.Field("mute", mute);
}

AudioSystem* AudioSource::System() {
    // Null without a current engine; callers then do nothing, and isPlaying is false.
    return Engine::HasCurrent() ? Engine::Current().GetSystem<AudioSystem>() : nullptr;
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty())
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Play() {
    if (AudioSystem* system = System())
        system->Play(*this, clip, AudioSystem::PlayKind::Main, 1.0f);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    if (AudioSystem* system = System()) {
        system->Play(*this, clipName, AudioSystem::PlayKind::OneShot, volumeScale);
    }
}

void AudioSource::Stop() {
    if (AudioSystem* system = System())
        system->StopSource(*this);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* system = System();
    return system && system->IsPlaying(*this);
}

}  // namespace platform
