/*
 * Draws sounds into a mono float buffer and, alongside, hashes the operations that describe them.
 * A public drawing operation first notes its code and arguments in the recipe; in a buffer made
 * inside a RecipeOnly scope it then returns without computing anything. Otherwise AddTone renders
 * an envelope, multiplies it by an oscillator and lets AddSpan add the result at its place,
 * wrapping it in a looping buffer. The drums are built from such tones, and the remaining
 * operations work on the samples already there. A buffer keeps a pointer to its scope, so the
 * scope must still be alive when Take reports the recipe.
 */
#include "platform/audio/SynthBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace platform {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// sin(2 pi phase) for phase in [0, 1), within about 0.001: a parabola with one correction step,
// several times cheaper than std::sin, which matters for a million samples of music.
float FastSine(float phase) {
    // Maps the phase to -1..1, negative in the second half. For phase 0.125, z is 0.25, the
    // parabola gives 0.75 and the correction brings it to 0.7078, against a true 0.7071.
    const float z = phase < 0.5f ? 2.0f * phase : 2.0f * phase - 2.0f;
    const float y = 4.0f * z * (1.0f - std::abs(z));
    return 0.225f * (y * std::abs(y) - y) + y;
}

float WaveAt(SynthBuffer::Wave wave, float phase) {
    switch (wave) {
        case SynthBuffer::Wave::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case SynthBuffer::Wave::Pulse25:
            return phase < 0.25f ? 1.0f : -1.0f;
        case SynthBuffer::Wave::Pulse12:
            return phase < 0.125f ? 1.0f : -1.0f;
        case SynthBuffer::Wave::Triangle:
            return 4.0f * std::abs(phase - 0.5f) - 1.0f;
        case SynthBuffer::Wave::Saw:
            return 2.0f * phase - 1.0f;
        default:
            return FastSine(phase);
    }
}

// The 64-bit FNV-1a constants. Another value would change the recipe hashes, and with them the
// keys of clips already cached.
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t Fold(uint64_t hash, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i)
        hash = (hash ^ p[i]) * kFnvPrime;
    return hash;
}

template <typename T>
uint64_t Fold(uint64_t hash, const T& value) {
    // Hashes the raw bytes, so the type counts as well as the value: an int and a double holding 1
    // give different results.
    return Fold(hash, &value, sizeof(value));
}

uint64_t Fold(uint64_t hash, const SynthBuffer::Tone& t) {
    // This overload wins over the template for a Tone. A field added to Tone must be listed here
    // too, or changing it leaves the hash as it was.
    for (float f : {t.startHz, t.endHz, t.gain, t.attack, t.decay, t.sustain, t.release,
                    t.vibratoHz, t.vibratoSemitones}) {
        hash = Fold(hash, f);
    }
    return Fold(hash, static_cast<int>(t.wave));
}

thread_local SynthBuffer::RecipeOnly* tRecipeOnly = nullptr;

// Operation codes of the recipe hash.
enum Operation { kCreate, kTone, kKick, kSnare, kHat, kScale, kMix, kEcho, kLowPass, kNormalize };

}  // namespace

// Remembers the enclosing scope so that the destructor can restore it. Nested scopes therefore
// have to end in reverse order, on the thread that made them.
SynthBuffer::RecipeOnly::RecipeOnly() : hash_(kFnvOffset), previous_(tRecipeOnly) {
    tRecipeOnly = this;
}

SynthBuffer::RecipeOnly::~RecipeOnly() {
    tRecipeOnly = previous_;
}

void SynthBuffer::RecipeOnly::Add(uint64_t value) {
    hash_ = Fold(hash_, value);
}

bool SynthBuffer::RecipeOnlyHere() {
    return tRecipeOnly != nullptr;
}

template <typename... Args>
void SynthBuffer::Note(int operation, const Args&... args) {
    // The operation code goes in first, so equal arguments to different operations hash
    // differently. The comma fold runs left to right, which makes the order of the arguments
    // count.
    recipe_ = Fold(recipe_, operation);
    ((recipe_ = Fold(recipe_, args)), ...);
}

SynthBuffer::SynthBuffer(int frequency, double seconds, bool looping)
    : SynthBuffer(frequency, static_cast<size_t>(std::lround(seconds * frequency)), looping) {}

// The mode is fixed here for the buffer's lifetime. Members are initialised in the order of their
// declaration, and samples_ reads recipeOnly_, so recipeOnly_ must stay declared before it. size_
// keeps the nominal length even when no samples are allocated.
SynthBuffer::SynthBuffer(int frequency, size_t samples, bool looping)
    : frequency_(frequency),
      looping_(looping),
      size_(samples),
      recipeOnly_(tRecipeOnly),
      recipe_(kFnvOffset),
      samples_(recipeOnly_ ? 0 : samples, 0.0f) {
    Note(kCreate, frequency, samples, looping);
}

// Leaves the buffer empty, so this comes last; tones added afterwards are dropped by AddSpan.
std::vector<float> SynthBuffer::Take() {
    if (recipeOnly_)
        recipeOnly_->Add(recipe_);
    size_ = 0;
    return std::move(samples_);
}

size_t SynthBuffer::ToSample(double seconds) const {
    return static_cast<size_t>(std::max(0L, std::lround(seconds * frequency_)));
}

namespace {

// The envelope of a tone times its gain, one value per sample: attack ramp, fall to the sustain
// level, then a linear release from wherever the held part ended.
size_t RenderEnvelope(const SynthBuffer::Tone& tone, float fs, size_t held, size_t release,
                      std::vector<float>& out) {
    // Returns how many values count, which is fewer than out holds when a struck sound dies early.
    // The minimum of one sample below keeps a zero attack or decay from dividing by zero.
    out.resize(held + release);
    const float attackSamples = std::max(tone.attack * fs, 1.0f);
    const float decayFactor = std::exp(-1.0f / std::max(tone.decay * fs, 1.0f));
    float fall = 1.0f;
    float level = 0.0f;
    for (size_t i = 0; i < held; ++i) {
        const float rise = std::min(static_cast<float>(i) / attackSamples, 1.0f);
        level = rise * (tone.sustain + (1.0f - tone.sustain) * fall);
        if (static_cast<float>(i) >= attackSamples)
            fall *= decayFactor;
        out[i] = level * tone.gain;
        // A struck sound that has died away: the rest would be silence (and slow denormals).
        if (tone.sustain == 0.0f && fall < 1e-4f)
            return i + 1;
    }
    // Starting from the last held level avoids a click, even when the tone ends during its attack.
    // The caller passes a release of at least 1, as it is the divisor.
    const float step = level * tone.gain / static_cast<float>(release);
    for (size_t i = 0; i < release; ++i) {
        out[held + i] = level * tone.gain - step * static_cast<float>(i);
    }
    return held + release;
}

// Multiplies the envelope by the oscillator, whose phase advances by hz / fs each sample (the
// pitch sliding by `slide` per sample, with the vibrato applied on top).
template <typename Oscillator>
void RenderOscillator(const SynthBuffer::Tone& tone, float fs, float slide,
                      std::vector<float>& signal, Oscillator oscillator) {
    const float vibratoStep = tone.vibratoHz / fs;
    // For a fraction of a semitone 2^x ~ 1 + x ln 2.
    const float vibratoDepth = tone.vibratoSemitones / 12.0f * std::numbers::ln2_v<float>;
    // Vibrato sets in after the onset.
    const size_t vibratoFrom = vibratoDepth > 0.0f ? static_cast<size_t>(0.12f * fs) : SIZE_MAX;
    float increment = tone.startHz / fs;
    float phase = 0.0f;
    float vibratoPhase = 0.0f;
    for (size_t i = 0; i < signal.size(); ++i) {
        float vibrato = 1.0f;
        if (i > vibratoFrom) {
            vibratoPhase += vibratoStep;
            if (vibratoPhase >= 1.0f)
                vibratoPhase -= 1.0f;
            vibrato = 1.0f + vibratoDepth * FastSine(vibratoPhase);
        }
        phase += increment * vibrato;
        const bool wrapped = phase >= 1.0f;
        if (wrapped)
            phase -= std::floor(phase);
        // The flag tells noise when to draw a new value; forcing it on the first sample keeps
        // noise from starting with a stretch of silence.
        signal[i] *= oscillator(phase, wrapped || i == 0);
        increment *= slide;
    }
}

}  // namespace

void SynthBuffer::AddTone(double at, double held, const Tone& tone) {
    Note(kTone, at, held, tone);
    if (recipeOnly_)
        return;
    const float fs = static_cast<float>(frequency_);
    const size_t heldSamples = ToSample(held);
    const size_t releaseSamples = std::max<size_t>(ToSample(tone.release), 1);
    // Kept between tones to save allocations. Old contents do no harm, since RenderEnvelope
    // overwrites the part that is used and the resize drops the rest.
    thread_local std::vector<float> signal;
    const size_t length = RenderEnvelope(tone, fs, heldSamples, releaseSamples, signal);
    signal.resize(length);
    const float endHz = tone.endHz > 0.0f ? tone.endHz : tone.startHz;
    // The factor that, applied once per sample, reaches endHz at the end of the tone. A kick falls
    // from 150 to 42 Hz over 8379 samples at 44100 Hz, so its factor is 0.28^(1/8379), about
    // 0.99985.
    const float slide = std::pow(endHz / tone.startHz, 1.0f / static_cast<float>(length));

    switch (tone.wave) {
        case Wave::Noise:
        case Wave::BrightNoise: {
            const bool bright = tone.wave == Wave::BrightNoise;
            float held = 0.0f;
            float previous = 0.0f;
            RenderOscillator(tone, fs, slide, signal, [&](float, bool next) {
                if (next) {
                    // The generator's state lives in the buffer and starts from a fixed seed, so
                    // successive hits differ yet each run repeats them. The top 24 bits are scaled
                    // to -1..1.
                    noise_ = noise_ * 1664525u + 1013904223u;
                    previous = held;
                    held = static_cast<float>(noise_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
                }
                return bright ? (held - previous) * 0.5f : held;
            });
            break;
        }
        case Wave::Sine:
            RenderOscillator(tone, fs, slide, signal, [](float p, bool) { return FastSine(p); });
            break;
        default: {
            const Wave wave = tone.wave;
            RenderOscillator(tone, fs, slide, signal,
                             [wave](float p, bool) { return WaveAt(wave, p); });
            break;
        }
    }
    AddSpan(ToSample(at), signal);
}

void SynthBuffer::AddSpan(size_t start, const std::vector<float>& values) {
    const size_t n = samples_.size();
    if (n == 0)
        return;
    for (size_t i = 0; i < values.size();) {
        // With 1000 samples, 300 values from 900 fill 900 to 999 and then, in a looping buffer, 0
        // to 199; otherwise the last 200 are dropped. Spans longer than the buffer go round again.
        const size_t at = start + i;
        if (at >= n && !looping_)
            return;
        const size_t index = at % n;
        const size_t run = std::min(values.size() - i, n - index);
        for (size_t k = 0; k < run; ++k)
            samples_[index + k] += values[i + k];
        i += run;
    }
}

void SynthBuffer::AddKick(double at, float gain) {
    Note(kKick, at, gain);
    if (recipeOnly_)
        return;
    AddTone(at, 0.16,
            {.wave = Wave::Sine,
             .startHz = 150.0f,
             .endHz = 42.0f,
             .gain = gain,
             .attack = 0.001f,
             .decay = 0.11f,
             .release = 0.03f});
    AddTone(at, 0.006,
            {.wave = Wave::BrightNoise,
             .startHz = 20000.0f,
             .gain = gain * 0.3f,
             .attack = 0.0005f,
             .decay = 0.004f,
             .release = 0.004f});
}

void SynthBuffer::AddSnare(double at, float gain) {
    Note(kSnare, at, gain);
    if (recipeOnly_)
        return;
    AddTone(at, 0.14,
            {.wave = Wave::Noise,
             .startHz = 9000.0f,
             .gain = gain * 0.8f,
             .attack = 0.001f,
             .decay = 0.06f,
             .release = 0.04f});
    AddTone(at, 0.06,
            {.wave = Wave::Triangle,
             .startHz = 220.0f,
             .endHz = 160.0f,
             .gain = gain * 0.7f,
             .attack = 0.001f,
             .decay = 0.04f,
             .release = 0.02f});
}

void SynthBuffer::AddHat(double at, float gain, bool open) {
    Note(kHat, at, gain, open);
    if (recipeOnly_)
        return;
    AddTone(at, open ? 0.12 : 0.03,
            {.wave = Wave::BrightNoise,
             .startHz = 30000.0f,
             .gain = gain,
             .attack = 0.0005f,
             .decay = open ? 0.07f : 0.012f,
             .release = 0.02f});
}

void SynthBuffer::Scale(float gain) {
    Note(kScale, gain);
    if (recipeOnly_)
        return;
    for (float& s : samples_)
        s *= gain;
}

void SynthBuffer::Mix(const SynthBuffer& other, float gain) {
    // Takes the other buffer's recipe as it stands, so finish that buffer before mixing it, and
    // mix it before its Take. Both must be made in the same mode, because size() is nominal in a
    // recipe-only one.
    Note(kMix, other.recipe_, gain);
    if (recipeOnly_)
        return;
    const size_t n = std::min(size(), other.size());
    for (size_t i = 0; i < n; ++i)
        samples_[i] += other.samples_[i] * gain;
}

void SynthBuffer::Echo(double delay, float feedback, int repeats) {
    Note(kEcho, delay, feedback, repeats);
    if (recipeOnly_)
        return;
    // The copy keeps the echoes from feeding on each other as they are added. With feedback 0.5
    // the repeats sound at 0.5, 0.25 and 0.125.
    std::vector<float> copy = samples_;
    const size_t step = ToSample(delay);
    for (int r = 1; r <= repeats; ++r) {
        for (float& v : copy)
            v *= feedback;
        AddSpan(step * static_cast<size_t>(r), copy);
    }
}

void SynthBuffer::LowPass(float cutoffHz) {
    Note(kLowPass, cutoffHz);
    if (recipeOnly_)
        return;
    if (samples_.empty())
        return;
    const float a = 1.0f - std::exp(-kTwoPi * cutoffHz / static_cast<float>(frequency_));
    float state = 0.0f;
    // A loop starts with the state its end leaves behind.
    if (looping_) {
        // Runs the filter over the tail without changing it, just to settle the state; starting
        // from zero would leave a step at the loop point.
        const size_t warm = std::min<size_t>(samples_.size(), 4096);
        for (size_t i = samples_.size() - warm; i < samples_.size(); ++i) {
            state += a * (samples_[i] - state);
        }
    }
    for (float& s : samples_) {
        state += a * (s - state);
        // Keeps the state out of the denormal range in silent stretches, where it would crawl.
        if (std::abs(state) < 1e-20f)
            state = 0.0f;
        s = state;
    }
}

void SynthBuffer::Normalize(float peak) {
    Note(kNormalize, peak);
    if (recipeOnly_)
        return;
    float loudest = 0.0f;
    for (float s : samples_)
        loudest = std::max(loudest, std::abs(s));
    // A silent buffer stays as it is, which also avoids dividing by zero.
    if (loudest <= 0.0f)
        return;
    const float scale = peak / loudest;
    for (float& s : samples_)
        s *= scale;
}

}  // namespace platform
