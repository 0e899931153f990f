/*
 * Builds the game's sound clips in code instead of loading recordings. The effects are drawn as a
 * few overlapping tones into a non-looping SynthBuffer, levelled with Normalize and handed over by
 * Take, while the two music tracks are written as MusicScore data and rendered by MusicTrack. Make
 * picks the recipe by clip name and wraps the samples in an AudioClip. MakeAll runs Make for each
 * entry of Names on separate threads, and AddAllTo moves the results into a library.
 */
#include "platform/audio/SoundSynth.h"

#include <future>
#include <stdexcept>
#include <string>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/MusicTrack.h"
#include "platform/audio/SynthBuffer.h"

namespace platform {
namespace {

using Wave = SynthBuffer::Wave;
using Tone = SynthBuffer::Tone;

// Chords as MIDI notes.
const std::vector<int> Am{57, 60, 64}, F{53, 57, 60}, C{48, 52, 55}, G{55, 59, 62}, Dm{50, 53, 57},
    E{52, 56, 59};

// In game: a driving A-minor synth-pop loop, 16 bars at 140 bpm.
MusicScore GameScore() {
    // Chords and lead strings run in step, 16 of each, one per bar. The lengths after the colons
    // add up to 16 in each lead string (2+2+2+4+2+2+2 in the first), which is also the number of
    // characters in a drum pattern. An edit to a bar has to keep that sum.
    MusicScore s;
    s.bpm = 140.0;
    s.chords = {Am, F, C, G, Am, F, C, G, Dm, Am, F, C, Dm, Am, E, E};
    s.lead = {
        "A4:2 C5:2 E5:2 A5:4 G5:2 E5:2 D5:2", "C5:4 A4:2 C5:2 F5:6 E5:2",
        "E5:2 G5:2 C6:4 B5:2 G5:2 E5:4",      "D5:6 B4:2 D5:2 G5:2 F5:2 D5:2",
        "A4:2 C5:2 E5:2 A5:4 G5:2 E5:2 D5:2", "C5:4 A4:2 C5:2 F5:4 A5:4",
        "G5:2 E5:2 C5:2 E5:2 G5:4 C6:4",      "B5:4 A5:2 G5:2 D5:8",
        "F5:2 E5:2 D5:2 A5:6 F5:4",           "E5:2 D5:2 C5:2 E5:6 A4:4",
        "C5:2 F5:2 A5:2 C6:6 A5:4",           "G5:2 E5:2 C5:4 r:2 E5:2 G5:4",
        "A5:2 F5:2 D5:2 F5:2 A5:4 D6:4",      "C6:4 B5:2 A5:2 E5:8",
        "G#5:4 B5:4 E6:4 D6:2 B5:2",          "G#5:2 A5:2 B5:2 G#5:2 E5:4 r:4",
    };
    s.kick = {"x...x...x...x..."};
    s.snare = {"....x.......x..."};
    s.snareFill = "....x.......xxxx";
    s.hat = {"x.x.x.x.x.x.x.x."};
    s.openHat = {"..x...x...x...x."};
    s.leadTone = {.wave = Wave::Square,
                  .gain = 0.5f,
                  .attack = 0.004f,
                  .decay = 0.25f,
                  .sustain = 0.55f,
                  .release = 0.05f,
                  .vibratoHz = 5.5f,
                  .vibratoSemitones = 0.15f};
    s.arpTone = {.wave = Wave::Pulse12,
                 .gain = 0.5f,
                 .attack = 0.002f,
                 .decay = 0.05f,
                 .sustain = 0.2f,
                 .release = 0.02f};
    s.bassTone = {.wave = Wave::Pulse25,
                  .gain = 0.8f,
                  .attack = 0.003f,
                  .decay = 0.12f,
                  .sustain = 0.6f,
                  .release = 0.03f};
    s.arpPattern = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 2, 1};
    s.leadGain = 0.42f;
    s.arpGain = 0.22f;
    s.bassGain = 0.5f;
    s.drumGain = 0.55f;
    return s;
}

// Ready screen: a brighter, relaxed C-major loop, 8 bars at 105 bpm.
MusicScore LobbyScore() {
    // Eight chords pair with eight lead strings, and each string again adds up to 16, as in
    // 4+4+6+2.
    MusicScore s;
    s.bpm = 105.0;
    s.chords = {C, Am, F, G, C, Am, Dm, G};
    s.lead = {
        "E5:4 G5:4 C6:6 B5:2", "A5:4 E5:4 C5:8", "F5:4 A5:4 C6:4 A5:4", "G5:8 D5:4 B4:4",
        "E5:4 G5:4 C6:4 E6:4", "D6:4 C6:4 A5:8", "F5:4 A5:4 D6:4 C6:4", "B5:6 A5:2 G5:4 D5:4",
    };
    s.kick = {"x.......x.x....."};
    s.snare = {"....x.......x..."};
    s.hat = {"x.x.x.x.x.x.x.x."};
    s.leadTone = {.wave = Wave::Triangle,
                  .gain = 0.8f,
                  .attack = 0.01f,
                  .decay = 0.35f,
                  .sustain = 0.5f,
                  .release = 0.1f,
                  .vibratoHz = 5.0f,
                  .vibratoSemitones = 0.2f};
    s.arpTone = {.wave = Wave::Pulse25,
                 .gain = 0.45f,
                 .attack = 0.003f,
                 .decay = 0.08f,
                 .sustain = 0.15f,
                 .release = 0.03f};
    s.bassTone = {.wave = Wave::Triangle,
                  .gain = 1.0f,
                  .attack = 0.004f,
                  .decay = 0.2f,
                  .sustain = 0.7f,
                  .release = 0.04f};
    s.arpPattern = {0, 2, 1, 3, 2, 4, 3, 5};
    s.leadGain = 0.5f;
    s.arpGain = 0.22f;
    s.bassGain = 0.5f;
    s.drumGain = 0.35f;
    return s;
}

// A short knock: the ball hitting a flipper or launching.
std::vector<float> BallClick(int fs) {
    // At 44100 Hz, 0.09 seconds become 3969 samples. A non-looping buffer drops whatever runs past
    // its end, so it has to outlast its longest layer: here the triangle, held for 0.05 and
    // released over 0.02, which ends at 0.07. The other effects need the same check when a time
    // changes.
    SynthBuffer b(fs, 0.09, false);
    b.AddTone(0.0, 0.004,
              {.wave = Wave::BrightNoise,
               .startHz = 20000.0f,
               .gain = 0.6f,
               .attack = 0.0003f,
               .decay = 0.004f,
               .release = 0.004f});
    b.AddTone(0.0, 0.03,
              {.wave = Wave::Sine,
               .startHz = 2100.0f,
               .endHz = 1400.0f,
               .gain = 0.5f,
               .attack = 0.0005f,
               .decay = 0.01f,
               .release = 0.01f});
    b.AddTone(0.0, 0.05,
              {.wave = Wave::Triangle,
               .startHz = 340.0f,
               .endHz = 170.0f,
               .gain = 0.6f,
               .attack = 0.001f,
               .decay = 0.022f,
               .release = 0.02f});
    // Brings the loudest sample of the sum to 0.9, so the gains above only set the balance between
    // the layers, not the final loudness.
    b.Normalize(0.9f);
    return b.Take();
}

// A bright "pop-bong".
std::vector<float> Bumper(int fs) {
    SynthBuffer b(fs, 0.4, false);
    // The slide from 1400 to 350 Hz falls two octaves in 0.07 seconds, held time and release
    // together, and makes the "pop"; the steady tones below ring on after it.
    b.AddTone(0.0, 0.05,
              {.wave = Wave::Square,
               .startHz = 1400.0f,
               .endHz = 350.0f,
               .gain = 0.45f,
               .attack = 0.001f,
               .decay = 0.035f,
               .release = 0.02f});
    b.AddTone(0.0, 0.3,
              {.wave = Wave::Sine,
               .startHz = 660.0f,
               .gain = 0.5f,
               .attack = 0.002f,
               .decay = 0.1f,
               .release = 0.05f});
    b.AddTone(0.0, 0.3,
              {.wave = Wave::Pulse25,
               .startHz = 990.0f,
               .gain = 0.25f,
               .attack = 0.002f,
               .decay = 0.07f,
               .release = 0.05f});
    b.AddTone(0.0, 0.008,
              {.wave = Wave::Noise,
               .startHz = 12000.0f,
               .gain = 0.4f,
               .attack = 0.0005f,
               .decay = 0.006f,
               .release = 0.006f});
    b.Normalize(0.9f);
    return b.Take();
}

// The classic two-note coin chime (B5 then E6).
std::vector<float> Coin(int fs) {
    SynthBuffer b(fs, 0.55, false);
    // With sustain at 1 the envelope has nowhere to fall, so the decay value has no effect and the
    // note stays level. Its 0.07 seconds plus the 0.005 release end at 0.075, just where the
    // second note starts.
    b.AddTone(0.0, 0.07,
              {.wave = Wave::Pulse25,
               .startHz = 987.8f,
               .gain = 0.5f,
               .attack = 0.002f,
               .decay = 1.0f,
               .sustain = 1.0f,
               .release = 0.005f});
    b.AddTone(0.075, 0.4,
              {.wave = Wave::Pulse25,
               .startHz = 1318.5f,
               .gain = 0.5f,
               .attack = 0.002f,
               .decay = 0.16f,
               .release = 0.06f});
    b.Normalize(0.85f);
    return b.Take();
}

// A snappy rubber kick.
std::vector<float> Slingshot(int fs) {
    SynthBuffer b(fs, 0.22, false);
    b.AddTone(0.0, 0.03,
              {.wave = Wave::Noise,
               .startHz = 7000.0f,
               .gain = 0.5f,
               .attack = 0.0005f,
               .decay = 0.02f,
               .release = 0.02f});
    b.AddTone(0.0, 0.13,
              {.wave = Wave::Square,
               .startHz = 720.0f,
               .endHz = 110.0f,
               .gain = 0.4f,
               .attack = 0.001f,
               .decay = 0.06f,
               .release = 0.03f});
    b.AddTone(0.0, 0.1,
              {.wave = Wave::Triangle,
               .startHz = 130.0f,
               .endHz = 70.0f,
               .gain = 0.7f,
               .attack = 0.001f,
               .decay = 0.05f,
               .release = 0.03f});
    b.Normalize(0.9f);
    return b.Take();
}

// A rising run of ticks: the spinner whirring.
std::vector<float> Spinner(int fs) {
    SynthBuffer b(fs, 0.3, false);
    // The gaps shrink from 35 to 30 and then 25 milliseconds, so the ticks speed up. A tick lasts
    // 0.018 seconds with its release and is over before the next one starts.
    const double ticks[] = {0.0, 0.035, 0.065, 0.09, 0.115, 0.14, 0.165};
    float hz = 1500.0f;
    for (double at : ticks) {
        b.AddTone(at, 0.01,
                  {.wave = Wave::Pulse12,
                   .startHz = hz,
                   .gain = 0.45f,
                   .attack = 0.0005f,
                   .decay = 0.008f,
                   .release = 0.008f});
        // Nine percent higher per tick: 1500 Hz, then 1635, up to about 2516 for the seventh.
        hz *= 1.09f;
    }
    b.AddTone(0.0, 0.2,
              {.wave = Wave::Triangle,
               .startHz = 420.0f,
               .endHz = 980.0f,
               .gain = 0.3f,
               .attack = 0.01f,
               .decay = 0.12f,
               .release = 0.06f});
    b.Normalize(0.85f);
    return b.Take();
}

// A thud with a two-tone chime on top.
std::vector<float> Target(int fs) {
    SynthBuffer b(fs, 0.38, false);
    b.AddTone(0.0, 0.06,
              {.wave = Wave::Triangle,
               .startHz = 220.0f,
               .endHz = 90.0f,
               .gain = 0.7f,
               .attack = 0.001f,
               .decay = 0.04f,
               .release = 0.03f});
    b.AddTone(0.01, 0.12,
              {.wave = Wave::Pulse25,
               .startHz = 1318.5f,
               .gain = 0.35f,
               .attack = 0.002f,
               .decay = 0.08f,
               .release = 0.04f});
    // Enters at 0.06 while the first chime note sounds on until 0.17, so the two overlap as a
    // fifth (1975.5 / 1318.5 is about 1.5).
    b.AddTone(0.06, 0.25,
              {.wave = Wave::Pulse25,
               .startHz = 1975.5f,
               .gain = 0.3f,
               .attack = 0.002f,
               .decay = 0.1f,
               .release = 0.05f});
    b.Normalize(0.85f);
    return b.Take();
}

}  // namespace

// The order here is the order of the clips from MakeAll. Each entry needs its branch in Make, or
// Make throws and MakeAll passes the exception on. The views point at string literals, so they
// outlive the vector.
std::vector<std::string_view> SoundSynth::Names() {
    return {"Ball", "BG", "Bumper", "Coin", "Lobby", "Slingshot", "Spinner", "Target"};
}

// Inside a SynthBuffer::RecipeOnly scope on the calling thread, an effect comes back as a clip
// without samples; its result is then the hash that Take adds to the scope. Changing an effect's
// tones, times or their order changes that hash.
AudioClip SoundSynth::Make(std::string_view name, int frequency) {
    std::vector<float> samples;
    if (name == "Ball") {
        samples = BallClick(frequency);
    } else if (name == "BG") {
        samples = MusicTrack::Render(GameScore(), frequency);
    } else if (name == "Bumper") {
        samples = Bumper(frequency);
    } else if (name == "Coin") {
        samples = Coin(frequency);
    } else if (name == "Lobby") {
        samples = MusicTrack::Render(LobbyScore(), frequency);
    } else if (name == "Slingshot") {
        samples = Slingshot(frequency);
    } else if (name == "Spinner") {
        samples = Spinner(frequency);
    } else if (name == "Target") {
        samples = Target(frequency);
    } else {
        throw std::invalid_argument("SoundSynth makes no clip named " + std::string(name));
    }
    return AudioClip(std::string(name), frequency, std::move(samples));
}

std::vector<AudioClip> SoundSynth::MakeAll(int frequency) {
    // Each clip on its own thread; the two music tracks take nearly all of the time.
    std::vector<std::future<AudioClip>> pending;
    // std::launch::async forces a thread per clip; the default policy could defer the work until
    // get() and run the clips one by one. A RecipeOnly scope of the caller does not reach these
    // threads, because it is kept per thread.
    for (std::string_view name : Names()) {
        pending.push_back(
            std::async(std::launch::async, [name, frequency] { return Make(name, frequency); }));
    }
    std::vector<AudioClip> clips;
    // get() waits for its clip and rethrows what its thread threw. Collecting in launch order
    // keeps the order of Names, whichever clip finishes first.
    for (auto& clip : pending)
        clips.push_back(clip.get());
    return clips;
}

// Returns once the last clip is added. The library is touched on the calling thread only, not by
// the rendering threads.
void SoundSynth::AddAllTo(AudioClipLibrary& library, int frequency) {
    for (AudioClip& clip : MakeAll(frequency))
        library.Add(std::move(clip));
}

}  // namespace platform
