/*
 * Renders a score to samples as four parts, each in its own buffer of the full length: drums on
 * the calling thread, and lead, arpeggio and bass as async tasks. The parts place their notes
 * through Timing, which turns a bar and a step into seconds. Render then mixes the parts at their
 * gains, filters and normalizes the sum. A malformed melody throws in the lead task and reaches
 * the caller through get().
 */
#include "platform/audio/MusicTrack.h"

#include <cmath>
#include <future>
#include <sstream>
#include <stdexcept>

namespace platform {
namespace {

constexpr int kStepsPerBar = 16;

struct Timing {
    double stepSeconds;
    // At 120 bpm a step is 0.125 s, so bar 1, step 4 is step 20, at 2.5 s.
    double At(size_t bar, double step) const {
        return (static_cast<double>(bar) * kStepsPerBar + step) * stepSeconds;
    }
};

const std::string& PatternFor(const std::vector<std::string>& patterns, size_t bar) {
    static const std::string none;
    // With two patterns, bar 5 uses index 1. The empty string is static because a reference to it
    // is returned.
    return patterns.empty() ? none : patterns[bar % patterns.size()];
}

void RenderDrums(const MusicScore& score, const Timing& timing, SynthBuffer& out) {
    const size_t bars = score.chords.size();
    for (size_t bar = 0; bar < bars; ++bar) {
        const bool last = bar + 1 == bars;
        const std::string& snare =
            last && !score.snareFill.empty() ? score.snareFill : PatternFor(score.snare, bar);
        const std::string& kick = PatternFor(score.kick, bar);
        const std::string& hat = PatternFor(score.hat, bar);
        const std::string& open = PatternFor(score.openHat, bar);
        for (size_t step = 0; step < kStepsPerBar; ++step) {
            const double at = timing.At(bar, static_cast<double>(step));
            if (step < kick.size() && kick[step] == 'x')
                out.AddKick(at, 0.9f);
            if (step < snare.size() && snare[step] == 'x')
                out.AddSnare(at, 0.55f);
            if (step < hat.size() && hat[step] == 'x')
                out.AddHat(at, 0.22f, false);
            if (step < open.size() && open[step] == 'x')
                out.AddHat(at, 0.2f, true);
        }
    }
}

void RenderBass(const MusicScore& score, const Timing& timing, SynthBuffer& out) {
    // Eighth notes pumping between the root and its octave.
    static const int kOffsets[] = {0, 0, 12, 0, 0, 12, 0, 7};
    for (size_t bar = 0; bar < score.chords.size(); ++bar) {
        // One octave below the chord's first note; each chord must have one, as front() on an
        // empty vector is undefined.
        const int root = score.chords[bar].front() - 12;
        for (int i = 0; i < 8; ++i) {
            SynthBuffer::Tone tone = score.bassTone;
            tone.startHz = MusicTrack::Hz(root + kOffsets[i]);
            out.AddTone(timing.At(bar, i * 2.0), timing.stepSeconds * 1.6, tone);
        }
    }
}

void RenderArpeggio(const MusicScore& score, const Timing& timing, SynthBuffer& out) {
    for (size_t bar = 0; bar < score.chords.size(); ++bar) {
        const std::vector<int>& chord = score.chords[bar];
        for (int step = 0; step < kStepsPerBar; ++step) {
            // The pattern must not be empty, or the remainder divides by zero.
            const int index = score.arpPattern[static_cast<size_t>(step) % score.arpPattern.size()];
            const int size = static_cast<int>(chord.size());
            // With chord 57 60 64, index 4 is note 60 raised one octave to 72; the default shift
            // of 12 makes it 84.
            const int note = chord[static_cast<size_t>(index % size)] + 12 * (index / size) +
                             score.arpOctaveShift;
            SynthBuffer::Tone tone = score.arpTone;
            tone.startHz = MusicTrack::Hz(note);
            out.AddTone(timing.At(bar, step), timing.stepSeconds * 0.7, tone);
        }
    }
}

void RenderLead(const MusicScore& score, const Timing& timing, SynthBuffer& out) {
    // Bars past the end of lead get no melody; melody past the last chord is ignored.
    for (size_t bar = 0; bar < score.lead.size() && bar < score.chords.size(); ++bar) {
        std::istringstream tokens(score.lead[bar]);
        std::string token;
        int step = 0;
        while (tokens >> token) {
            const size_t colon = token.find(':');
            if (colon == std::string::npos) {
                throw std::invalid_argument("melody token without a length: " + token);
            }
            const int length = std::stoi(token.substr(colon + 1));
            const std::string name = token.substr(0, colon);
            if (name != "r") {
                SynthBuffer::Tone tone = score.leadTone;
                tone.startHz = MusicTrack::Hz(MusicTrack::NoteNumber(name));
                // A length of 2 is given 1.7 steps, so repeated notes stay apart.
                out.AddTone(timing.At(bar, step), timing.stepSeconds * (length - 0.3), tone);
            }
            step += length;
        }
        // Rests count too: "A4:2 r:14" fills the bar, while a bar that adds up to 15 throws.
        if (step != kStepsPerBar) {
            throw std::invalid_argument("melody bar " + std::to_string(bar) + " lasts " +
                                        std::to_string(step) + " steps, not 16");
        }
    }
}

}  // namespace

int MusicTrack::NoteNumber(std::string_view name) {
    // Semitones above C, indexed from the letter A.
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        throw std::invalid_argument("bad note name: " + std::string(name));
    }
    int note = kSemitones[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++note;
        ++i;
    } else if (name[i] == 'b') {
        --note;
        ++i;
    }
    // Exactly one octave digit must be left. The size test comes first, so "C#" is refused before
    // name[2] is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') {
        throw std::invalid_argument("bad note name: " + std::string(name));
    }
    // "C#4" is 1 + 12 * 5 = 61, and "A4" is 9 + 60 = 69.
    return note + 12 * (name[i] - '0' + 1);
}

float MusicTrack::Hz(int note) {
    return 440.0f * std::exp2(static_cast<float>(note - 69) / 12.0f);
}

std::vector<float> MusicTrack::Render(const MusicScore& score, int frequency) {
    const Timing timing{60.0 / score.bpm / 4.0};
    // Eight bars at 120 bpm last 16 s, which is 705600 samples at 44100 Hz.
    const auto length = static_cast<size_t>(
        std::lround(timing.At(score.chords.size(), 0.0) * static_cast<double>(frequency)));

    // The parts render on their own threads: start-up waits for the slowest one only. Noting
    // only the recipe is quick, and stays on the thread that asked for it.
    const auto policy = SynthBuffer::RecipeOnlyHere() ? std::launch::deferred : std::launch::async;
    // The tasks capture locals by reference; a future from std::async waits in its destructor, so
    // they stay valid even when Render throws.
    auto lead = std::async(policy, [&] {
        SynthBuffer part(frequency, length, true);
        RenderLead(score, timing, part);
        part.Echo(timing.stepSeconds * 3.0, 0.35f, 2);
        return part;
    });
    auto arp = std::async(policy, [&] {
        SynthBuffer part(frequency, length, true);
        RenderArpeggio(score, timing, part);
        part.Echo(timing.stepSeconds * 2.0, 0.3f, 1);
        return part;
    });
    auto bass = std::async(policy, [&] {
        SynthBuffer part(frequency, length, true);
        RenderBass(score, timing, part);
        part.LowPass(900.0f);
        return part;
    });
    SynthBuffer out(frequency, length, true);
    RenderDrums(score, timing, out);
    out.Scale(score.drumGain);
    // get() waits for a part, or runs it here when deferred. The order is fixed, so the mix does
    // not depend on which thread ends first.
    out.Mix(bass.get(), score.bassGain);
    out.Mix(arp.get(), score.arpGain);
    out.Mix(lead.get(), score.leadGain);
    out.LowPass(9000.0f);
    out.Normalize(0.8f);
    return out.Take();
}

}  // namespace platform
