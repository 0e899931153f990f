#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ChannelMixer.h"

namespace platform {

// The sound output through SDL's audio device: opens it (stereo float), converts clips to its
// rate once, and plays them on numbered channels of a ChannelMixer that the device's callback
// runs.
class MixerDevice {
public:
    MixerDevice();
    ~MixerDevice();
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    // False (with a warning in the log) when there is no usable audio device.
    bool Open(int frequency, int channels);
    bool isOpen() const { return device_ != 0; }
    int channelCount() const { return mixer_ ? mixer_->channelCount() : 0; }

    // Plays from the start on `channel`, replacing what played there.
    void Play(int channel, const std::shared_ptr<const AudioClip>& clip, bool loop);
    void Halt(int channel);
    // 0 to 1.
    void SetVolume(int channel, float volume);

private:
    struct Chunk;
    const Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    void Close();
    static void FillBuffer(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;  // SDL_AudioDeviceID, 0 when closed
    int deviceFrequency_ = 0;
    bool audioInitialised_ = false;
    std::unique_ptr<ChannelMixer> mixer_;  // run by the device's thread under its lock
    // Keyed by the clip, which the entry keeps alive so that its address stays unique.
    std::unordered_map<const AudioClip*, std::unique_ptr<Chunk>> chunks_;
};

}  // namespace platform
