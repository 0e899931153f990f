#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioClip.h"

namespace platform {

// The sound output through SDL_mixer: opens the audio device, converts clips to the device's
// format once, and plays them on numbered channels.
class MixerDevice {
public:
    MixerDevice();
    ~MixerDevice();
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    // False (with a warning in the log) when there is no usable audio device.
    bool Open(int frequency, int channels);
    bool isOpen() const { return open_; }
    int channelCount() const { return channels_; }

    // Plays from the start on `channel`, replacing what played there.
    void Play(int channel, const std::shared_ptr<const AudioClip>& clip, bool loop);
    void Halt(int channel);
    // 0 to 1.
    void SetVolume(int channel, float volume);

private:
    struct Chunk;
    Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    void Close();

    bool open_ = false;
    bool audioInitialised_ = false;
    int channels_ = 0;
    // Keyed by the clip, which the entry keeps alive so that its address stays unique.
    std::unordered_map<const AudioClip*, std::unique_ptr<Chunk>> chunks_;
};

}  // namespace platform
