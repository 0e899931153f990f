/*
 * Holds a sound's name, rate and samples as one value without setters, so clips can be shared
 * through const pointers instead of copied.
 */
#pragma once

#include <string>
#include <vector>

namespace platform {

// A named sound: mono samples in [-1, 1] at a sample rate.
class AudioClip {
public:
    AudioClip(std::string name, int frequency, std::vector<float> samples)
        : name_(std::move(name)), frequency_(frequency), samples_(std::move(samples)) {}

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    const std::vector<float>& samples() const { return samples_; }
    // Seconds.
    float length() const {
        // 22050 samples at 44100 Hz last 0.5; a rate of zero or less gives 0 instead of dividing
        // by it.
        return frequency_ > 0 ? static_cast<float>(samples_.size()) / static_cast<float>(frequency_)
                              : 0.0f;
    }

private:
    std::string name_;
    int frequency_;
    std::vector<float> samples_;
};

}  // namespace platform
