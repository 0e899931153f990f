#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A mono sample buffer that sound recipes draw tones, noise and drums into. A looping buffer
// wraps whatever runs past its end around to its start (note tails, echoes, filter state), so
// the loop point is seamless.
class SynthBuffer {
public:
    enum class Wave { Square, Pulse25, Pulse12, Triangle, Saw, Sine, Noise, BrightNoise };

    struct Tone {
        Wave wave = Wave::Square;
        float startHz = 440.0f;
        // Slides exponentially from startHz to endHz over the whole tone; 0 keeps startHz.
        float endHz = 0.0f;
        float gain = 0.5f;
        float attack = 0.002f;
        // Time constant of the fall from the peak to the sustain level.
        float decay = 0.1f;
        float sustain = 0.0f;
        // Linear fade after the held time.
        float release = 0.02f;
        float vibratoHz = 0.0f;
        float vibratoSemitones = 0.0f;
    };

    SynthBuffer(int frequency, double seconds, bool looping);
    SynthBuffer(int frequency, size_t samples, bool looping);

    int frequency() const { return frequency_; }
    size_t size() const { return samples_.size(); }
    const std::vector<float>& samples() const { return samples_; }

    // Sounds the tone from `at` for `held` seconds, then its release.
    void AddTone(double at, double held, const Tone& tone);
    void AddKick(double at, float gain);
    void AddSnare(double at, float gain);
    void AddHat(double at, float gain, bool open);

    void Scale(float gain);
    // Adds `other` scaled by `gain`.
    void Mix(const SynthBuffer& other, float gain);
    // Feedback echo: `repeats` copies, each `delay` later and `feedback` times as loud.
    void Echo(double delay, float feedback, int repeats);
    // One-pole low-pass.
    void LowPass(float cutoffHz);
    // Scales so that the loudest sample is `peak`.
    void Normalize(float peak);

    std::vector<float> Take() { return std::move(samples_); }

private:
    // Adds values from `start` on; a looping buffer wraps them around its end.
    void AddSpan(size_t start, const std::vector<float>& values);
    size_t ToSample(double seconds) const;

    int frequency_;
    bool looping_;
    std::vector<float> samples_;
    uint32_t noise_ = 0x12345678u;
};

}  // namespace platform
