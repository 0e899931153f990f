/*
 * Feeds SDL's audio callback from a ChannelMixer. Open builds the mixer, opens the device and
 * unpauses it; from then on FillBuffer mixes on SDL's audio thread, while Play, Halt and SetVolume
 * change the mixer under the device lock. Play first gets the clip as a Chunk at the device's
 * rate, made once and kept until Close. The mixer points straight into a chunk's samples, so
 * chunks must outlive the callback.
 */
#include "platform/audio/MixerDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"

namespace platform {

// A clip at the device's rate: the clip's own samples when the rates match, else a converted
// copy.
struct MixerDevice::Chunk {
    std::shared_ptr<const AudioClip> clip;
    std::vector<float> converted;
    const std::vector<float>& samples() const {
        return converted.empty() ? clip->samples() : converted;
    }
};

namespace {

// Locks the device's callback out while the mixer is changed.
class DeviceLock {
public:
    // SDL does not run the callback between lock and unlock, so the locked stretch must stay
    // short.
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

}  // namespace

MixerDevice::MixerDevice() = default;
MixerDevice::~MixerDevice() {
    Close();
}

bool MixerDevice::Open(int frequency, int channels) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("MixerDevice::Open() - no audio: {}", SDL_GetError());
        return false;
    }
    audioInitialised_ = true;
    // Must exist before the device opens, as the callback dereferences it.
    mixer_ = std::make_unique<ChannelMixer>(channels);
    SDL_AudioSpec wanted{};
    wanted.freq = frequency;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = FillBuffer;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // Only the rate may differ from the request; format and stereo stay as FillBuffer expects
    // them.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        Log::Warning("MixerDevice::Open() - no audio device: {}", SDL_GetError());
        Close();
        return false;
    }
    deviceFrequency_ = obtained.freq;
    // SDL opens devices paused; the callback starts here.
    SDL_PauseAudioDevice(device_, 0);
    Log::Info("MixerDevice::Open() - audio on driver {} at {} Hz with {} channels",
              SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", deviceFrequency_,
              channelCount());
    return true;
}

void MixerDevice::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for the callback to return
        device_ = 0;
    }
    // Freed after the device closes, since the callback reads both the chunks' samples and the
    // mixer.
    chunks_.clear();
    mixer_.reset();
    if (audioInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised_ = false;
    }
}

void MixerDevice::FillBuffer(void* self, uint8_t* stream, int bytes) {
    auto& device = *static_cast<MixerDevice*>(self);
    // A stereo float frame takes 8 bytes, so 8192 bytes are 1024 frames.
    device.mixer_->Mix(reinterpret_cast<float*>(stream),
                       static_cast<size_t>(bytes) / (2 * sizeof(float)));
}

const MixerDevice::Chunk* MixerDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto found = chunks_.find(clip.get()); found != chunks_.end())
        return found->second.get();
    auto chunk = std::make_unique<Chunk>();
    chunk->clip = clip;
    if (clip->frequency() != deviceFrequency_ && !clip->samples().empty()) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip->frequency(), AUDIO_F32SYS, 1,
                              deviceFrequency_) < 0) {
            Log::Warning("MixerDevice::Play() - cannot convert clip {}: {}", clip->name(),
                         SDL_GetError());
            return nullptr;
        }
        const size_t count = clip->samples().size();
        cvt.len = static_cast<int>(count * sizeof(float));
        // SDL converts in place, so the buffer needs room for the largest intermediate size,
        // len_mult times the input.
        std::vector<float> buffer(count * static_cast<size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(buffer.data(), clip->samples().data(), count * sizeof(float));
        cvt.buf = reinterpret_cast<Uint8*>(buffer.data());
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Warning("MixerDevice::Play() - cannot convert clip {}: {}", clip->name(),
                         SDL_GetError());
            return nullptr;
        }
        // len_cvt is the converted size in bytes; the spare room is cut off so that it does not
        // play as sound.
        buffer.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(float));
        chunk->converted = std::move(buffer);
    }
    // The map owns the chunk through a pointer, so its address survives a rehash while the mixer
    // uses it.
    return chunks_.emplace(clip.get(), std::move(chunk)).first->second.get();
}

void MixerDevice::Play(int channel, const std::shared_ptr<const AudioClip>& clip, bool loop) {
    if (!isOpen() || !clip)
        return;
    // Looked up or converted before locking, so a slow conversion does not hold up the callback.
    const Chunk* chunk = ChunkFor(clip);
    if (!chunk)
        return;
    DeviceLock lock(device_);
    mixer_->Play(channel, chunk->samples(), loop);
}

void MixerDevice::Halt(int channel) {
    if (!isOpen())
        return;
    DeviceLock lock(device_);
    mixer_->Halt(channel);
}

void MixerDevice::SetVolume(int channel, float volume) {
    if (!isOpen())
        return;
    DeviceLock lock(device_);
    mixer_->SetVolume(channel, volume);
}

}  // namespace platform
