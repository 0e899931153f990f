/*
 * Tracks playing sounds as voices, counted in game time, and mirrors them onto the mixer device
 * when it is open. Play looks the clip up, claims a channel and appends a voice; BeginFrame
 * advances positions and removes finished or orphaned voices; Render pushes changed volumes. A
 * voice's channel is -1 when no device is open, and the bookkeeping goes on the same way. The
 * voice list stays in start order, which FreeChannel uses to find the oldest effect.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

AudioSystem::AudioSystem(AudioSettings settings) {
    if (settings.openDevice)
        device_.Open(settings.frequency, settings.mixChannels);
}

AudioSystem::~AudioSystem() {
    for (Voice& v : voices_)
        StopVoice(v);
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}
void AudioSystem::SetMuted(bool muted) {
    muted_ = muted;
}

float AudioSystem::VolumeOf(const Voice& voice) const {
    const AudioSource* source = voice.source.get();
    if (!source || source->mute || muted_)
        return 0.0f;
    // Source volume 0.5, scale 1.5 and master 0.8 give 0.6. The scale has no upper limit here, so
    // the product can pass 1; the mixer clamps it.
    return std::clamp(source->volume, 0.0f, 1.0f) * std::max(voice.volumeScale, 0.0f) *
           masterVolume_;
}

int AudioSystem::FreeChannel() {
    for (int channel = 0; channel < device_.channelCount(); ++channel) {
        const bool used = std::ranges::any_of(
            voices_, [channel](const Voice& v) { return v.channel == channel; });
        if (!used)
            return channel;
    }
    // Every channel is busy: the oldest effect makes room.
    auto oldest = std::ranges::find_if(
        voices_, [](const Voice& v) { return v.kind == PlayKind::OneShot && v.channel >= 0; });
    // A Main voice is never evicted, so with no one-shot on a channel the new sound gets none.
    if (oldest == voices_.end())
        return -1;
    const int channel = oldest->channel;
    StopVoice(*oldest);
    voices_.erase(oldest);
    return channel;
}

void AudioSystem::Play(AudioSource& source, const std::string& clipName, PlayKind kind,
                       float volumeScale) {
    // A disabled source is silent: nothing would stop what it started.
    if (!source.isActiveAndEnabled())
        return;
    std::shared_ptr<const AudioClip> clip = clips_.Find(clipName);
    if (!clip) {
        // insert reports true for a name's first miss only, so a clip asked for each frame logs
        // once.
        if (warnedClips_.insert(clipName).second) {
            Log::Warning("AudioSystem::Play() - no clip named \"{}\"; nothing plays", clipName);
        }
        return;
    }
    // Comes before the channel search, so a restarted clip can reuse the channel it just gave up.
    if (kind == PlayKind::Main)
        StopWhere(&source, true);
    const bool loop = kind == PlayKind::Main && source.loop;
    int channel = -1;
    if (device_.isOpen()) {
        channel = FreeChannel();
        if (channel < 0) {
            Log::Warning("AudioSystem::Play() - every channel holds a loop; {} is dropped",
                         clipName);
            return;
        }
    }
    Voice voice{clip, Ref<AudioSource>(&source), &source, kind, loop, volumeScale, 0.0, channel,
                0.0f};
    voice.appliedVolume = VolumeOf(voice);
    // Set before playing, since the channel still has the volume of its last sound and the
    // callback may mix between the two calls.
    device_.SetVolume(channel, voice.appliedVolume);
    device_.Play(channel, clip, loop);
    voices_.push_back(std::move(voice));
}

void AudioSystem::StopVoice(Voice& voice) {
    device_.Halt(voice.channel);
    voice.channel = -1;
}

void AudioSystem::StopWhere(const AudioSource* owner, bool mainOnly) {
    std::erase_if(voices_, [&](Voice& v) {
        // The owner address is compared and never dereferenced, so voices match even when their
        // Ref no longer resolves.
        if (v.owner != owner || (mainOnly && v.kind != PlayKind::Main))
            return false;
        StopVoice(v);
        return true;
    });
}

void AudioSystem::StopSource(const AudioSource& source) {
    StopWhere(&source, false);
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    return std::ranges::any_of(voices_, [&](const Voice& v) { return v.owner == &source; });
}

std::vector<AudioSystem::Playing> AudioSystem::playing() const {
    std::vector<Playing> out;
    for (const Voice& v : voices_) {
        out.push_back({v.clip->name(), v.source, v.loop, v.kind == PlayKind::OneShot, VolumeOf(v),
                       v.position});
    }
    return out;
}

void AudioSystem::BeginFrame() {
    const double dt = Engine::HasCurrent() ? Engine::Current().clock().unscaledDeltaTime : 0.0;
    std::erase_if(voices_, [dt, this](Voice& v) {
        if (!v.source) {
            StopVoice(v);
            return true;
        }
        v.position += dt;
        const double length = v.clip->length();
        if (v.loop) {
            // A 2 s loop at 2.1 s wraps to 0.1; a clip of no length is skipped, as fmod by zero
            // gives NaN.
            if (length > 0.0)
                v.position = std::fmod(v.position, length);
            return false;
        }
        // The mixer has finished on its own; the channel is free again.
        return v.position >= length;
    });
}

void AudioSystem::Render() {
    SyncVolumes();
}

void AudioSystem::SyncVolumes() {
    for (Voice& v : voices_) {
        const float volume = VolumeOf(v);
        // Unchanged volumes skip the device lock that SetVolume takes.
        if (volume == v.appliedVolume)
            continue;
        v.appliedVolume = volume;
        device_.SetVolume(v.channel, volume);
    }
}

void AudioSystem::OnComponentGone(Component& component) {
    if (const auto* source = dynamic_cast<const AudioSource*>(&component))
        StopSource(*source);
}

}  // namespace platform
