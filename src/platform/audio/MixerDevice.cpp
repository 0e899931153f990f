#include "platform/audio/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"

namespace platform {

struct MixerDevice::Chunk {
    std::shared_ptr<const AudioClip> clip;
    std::vector<Uint8> data;
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk)
            Mix_FreeChunk(chunk);
    }
};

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
    if (Mix_OpenAudio(frequency, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning("MixerDevice::Open() - no audio device: {}", Mix_GetError());
        Close();
        return false;
    }
    open_ = true;
    channels_ = Mix_AllocateChannels(channels);
    Log::Info("MixerDevice::Open() - audio on driver {} with {} channels",
              SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", channels_);
    return true;
}

void MixerDevice::Close() {
    if (open_) {
        Mix_HaltChannel(-1);
        chunks_.clear();
        Mix_CloseAudio();
        open_ = false;
        channels_ = 0;
    }
    if (audioInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised_ = false;
    }
}

MixerDevice::Chunk* MixerDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto found = chunks_.find(clip.get()); found != chunks_.end())
        return found->second.get();
    int deviceFrequency = 0;
    Uint16 deviceFormat = 0;
    int deviceChannels = 0;
    Mix_QuerySpec(&deviceFrequency, &deviceFormat, &deviceChannels);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip->frequency(), deviceFormat,
                          static_cast<Uint8>(deviceChannels), deviceFrequency) < 0) {
        Log::Warning("MixerDevice::Play() - cannot convert clip {}: {}", clip->name(),
                     SDL_GetError());
        return nullptr;
    }
    auto chunk = std::make_unique<Chunk>();
    chunk->clip = clip;
    const size_t bytes = clip->samples().size() * sizeof(float);
    cvt.len = static_cast<int>(bytes);
    chunk->data.resize(std::max<size_t>(bytes * static_cast<size_t>(cvt.len_mult), 1));
    std::memcpy(chunk->data.data(), clip->samples().data(), bytes);
    cvt.buf = chunk->data.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Warning("MixerDevice::Play() - cannot convert clip {}: {}", clip->name(),
                     SDL_GetError());
        return nullptr;
    }
    const Uint32 converted = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
    chunk->chunk = Mix_QuickLoad_RAW(chunk->data.data(), converted);
    if (!chunk->chunk)
        return nullptr;
    return chunks_.emplace(clip.get(), std::move(chunk)).first->second.get();
}

void MixerDevice::Play(int channel, const std::shared_ptr<const AudioClip>& clip, bool loop) {
    if (!open_ || channel < 0 || channel >= channels_)
        return;
    Chunk* chunk = ChunkFor(clip);
    if (!chunk)
        return;
    if (Mix_PlayChannel(channel, chunk->chunk, loop ? -1 : 0) < 0) {
        Log::Warning("MixerDevice::Play() - {}: {}", clip->name(), Mix_GetError());
    }
}

void MixerDevice::Halt(int channel) {
    if (open_ && channel >= 0 && channel < channels_)
        Mix_HaltChannel(channel);
}

void MixerDevice::SetVolume(int channel, float volume) {
    if (!open_ || channel < 0 || channel >= channels_)
        return;
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

}  // namespace platform
