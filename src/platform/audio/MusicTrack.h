#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SynthBuffer.h"

namespace platform {

// A looping piece in 4/4 with sixteen steps to the bar: one chord per bar (bass and arpeggio
// follow it), a lead melody and drum patterns.
struct MusicScore {
    double bpm = 120.0;
    // Per bar, the chord's notes as MIDI numbers, lowest first (the first is the bass root).
    std::vector<std::vector<int>> chords;
    // Per bar, notes as "A4:2 C5:2 r:4 ..." (name and octave, or r for a rest; length in steps).
    std::vector<std::string> lead;
    // Per bar, 16 characters: 'x' hits, anything else rests. A list shorter than the piece
    // repeats. `snareFill`, when set, replaces the snare pattern in the final bar.
    std::vector<std::string> kick, snare, hat, openHat;
    std::string snareFill;
    SynthBuffer::Tone leadTone, arpTone, bassTone;
    // Arpeggio: chord-tone indices per step (an index past the chord's size goes an octave up).
    std::vector<int> arpPattern{0, 1, 2, 3};
    int arpOctaveShift = 12;
    float leadGain = 0.5f, arpGain = 0.25f, bassGain = 0.45f, drumGain = 0.5f;
};

// Renders a score into a seamlessly looping clip of exactly its bars' length.
class MusicTrack {
public:
    static std::vector<float> Render(const MusicScore& score, int frequency);
    // "A4" -> 69; throws std::invalid_argument for a bad name.
    static int NoteNumber(std::string_view name);
    static float Hz(int note);
};

}  // namespace platform
