#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A mono sample buffer that sound recipes draw tones, noise and drums into. A looping buffer
// wraps whatever runs past its end around to its start (note tails, echoes, filter state), so
// the loop point is seamless. Every operation also goes into the buffer's recipe hash, so a
// recipe can be identified without rendering it (see RecipeOnly).
class SynthBuffer {
public:
    // While one is alive, buffers made on its thread compute no samples: they only note their
    // recipe, and Take() adds the taken buffer's recipe hash to the scope's.
    class RecipeOnly {
    public:
        RecipeOnly();
        ~RecipeOnly();
        RecipeOnly(const RecipeOnly&) = delete;
        RecipeOnly& operator=(const RecipeOnly&) = delete;
        uint64_t hash() const { return hash_; }
        void Add(uint64_t value);

    private:
        uint64_t hash_;
        RecipeOnly* previous_;
    };
    // True on a thread inside a RecipeOnly scope (recipes run their parts on it, not on new
    // threads).
    static bool RecipeOnlyHere();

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
    size_t size() const { return size_; }
    uint64_t recipe() const { return recipe_; }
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

    // The samples; inside a RecipeOnly scope none, and the recipe goes to the scope.
    std::vector<float> Take();

private:
    // Adds values from `start` on; a looping buffer wraps them around its end.
    void AddSpan(size_t start, const std::vector<float>& values);
    size_t ToSample(double seconds) const;
    // Adds an operation and its arguments to the recipe hash.
    template <typename... Args>
    void Note(int operation, const Args&... args);

    int frequency_;
    bool looping_;
    size_t size_;
    RecipeOnly* recipeOnly_;  // set: note the recipe, compute nothing
    uint64_t recipe_;
    std::vector<float> samples_;
    uint32_t noise_ = 0x12345678u;
};

}  // namespace platform
