#pragma once

#include <cstddef>
#include <vector>

namespace platform {

// Numbered channels, each playing one mono sound (already at the output rate) once or looped at
// its own volume, added into interleaved stereo float frames and clipped to [-1, 1]. Holds no
// samples: a sound must outlive its play (until halted, replaced or finished).
class ChannelMixer {
public:
    explicit ChannelMixer(int channels);

    int channelCount() const { return static_cast<int>(channels_.size()); }
    // Plays from the start, replacing what played there; the channel keeps its volume.
    // Channels out of range are ignored.
    void Play(int channel, const std::vector<float>& samples, bool loop);
    void Halt(int channel);
    // 0 to 1 (clamped).
    void SetVolume(int channel, float volume);
    bool playing(int channel) const;

    // Writes `frames` stereo frames (2 floats each) to `out`: silence where nothing plays.
    void Mix(float* out, size_t frames);

private:
    struct Channel {
        const std::vector<float>* samples = nullptr;
        size_t position = 0;
        bool loop = false;
        float volume = 1.0f;
    };
    void MixChannel(Channel& channel, float* out, size_t frames);
    bool Valid(int channel) const { return channel >= 0 && channel < channelCount(); }

    std::vector<Channel> channels_;
};

}  // namespace platform
