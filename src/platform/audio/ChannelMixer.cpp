/*
 * Sums mono channels into interleaved stereo, writing each sample to both sides at its channel's
 * volume. A channel is busy while its sample pointer is set; Play sets it, and Halt or reaching
 * the end without looping clears it. Nothing here locks, so the caller must keep Mix from running
 * alongside the other calls.
 */
#include "platform/audio/ChannelMixer.h"

#include <algorithm>

namespace platform {

ChannelMixer::ChannelMixer(int channels) : channels_(static_cast<size_t>(std::max(channels, 0))) {}

void ChannelMixer::Play(int channel, const std::vector<float>& samples, bool loop) {
    if (!Valid(channel))
        return;
    Channel& c = channels_[static_cast<size_t>(channel)];
    // Empty input counts as silence: a looping empty clip would keep MixChannel from ever
    // advancing.
    c.samples = samples.empty() ? nullptr : &samples;
    c.position = 0;
    c.loop = loop;
}

void ChannelMixer::Halt(int channel) {
    if (Valid(channel))
        channels_[static_cast<size_t>(channel)].samples = nullptr;
}

void ChannelMixer::SetVolume(int channel, float volume) {
    if (Valid(channel))
        channels_[static_cast<size_t>(channel)].volume = std::clamp(volume, 0.0f, 1.0f);
}

bool ChannelMixer::playing(int channel) const {
    return Valid(channel) && channels_[static_cast<size_t>(channel)].samples != nullptr;
}

void ChannelMixer::Mix(float* out, size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    for (Channel& c : channels_)
        MixChannel(c, out, frames);
    // Clipped once after summing: 0.8 and 0.7 add up to 1.5 and come out as 1.
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void ChannelMixer::MixChannel(Channel& channel, float* out, size_t frames) {
    size_t frame = 0;
    while (channel.samples && frame < frames) {
        const std::vector<float>& samples = *channel.samples;
        // With 1024 frames wanted and 300 samples left, this pass adds 300; a loop then restarts
        // to fill the other 724.
        const size_t count = std::min(frames - frame, samples.size() - channel.position);
        for (size_t i = 0; i < count; ++i) {
            const float s = samples[channel.position + i] * channel.volume;
            out[(frame + i) * 2] += s;
            out[(frame + i) * 2 + 1] += s;
        }
        frame += count;
        channel.position += count;
        if (channel.position == samples.size()) {
            channel.position = 0;
            if (!channel.loop)
                channel.samples = nullptr;
        }
    }
}

}  // namespace platform
