/*
 * Checks the synthesized effects and music by measurable properties: length, loudness, sample
 * range and how the ends behave. Rendered clips are shared through a static library, which the
 * music tests inherit from the effect fixture. Separate tests cover note names, pitch and a
 * malformed score, and need no rendered library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/MusicTrack.h"
#include "platform/audio/SoundSynth.h"

using platform::AudioClip;
using platform::SoundSynth;

namespace {

// Root mean square, a measure of loudness: a constant 0.5 gives 0.5. `count` must not be zero, and
// the range must lie within `s`.
double Rms(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(count));
}

class SoundSynthTest : public ::testing::Test {
protected:
    // Runs once for each suite rather than for each test, so the clips are rendered once and then
    // shared. The derived music suite runs it again for itself, after the other suite has finished
    // with its library.
    static void SetUpTestSuite() {
        library = new platform::AudioClipLibrary();
        SoundSynth::AddAllTo(*library);
    }
    static void TearDownTestSuite() { delete library; }
    // Dereferences the result unchecked, so the name must be in the library. The reference is good
    // until the suite is torn down.
    static const AudioClip& Get(const std::string& name) { return *library->Find(name); }
    static platform::AudioClipLibrary* library;
};
platform::AudioClipLibrary* SoundSynthTest::library = nullptr;

TEST_F(SoundSynthTest, MakesEveryGameSoundUnderItsExactName) {
    EXPECT_EQ(library->names(), (std::vector<std::string>{"BG", "Ball", "Bumper", "Coin", "Lobby",
                                                          "Slingshot", "Spinner", "Target"}));
}

TEST_F(SoundSynthTest, EffectsAreShortAudibleAndClean) {
    for (const char* name : {"Ball", "Bumper", "Coin", "Slingshot", "Spinner", "Target"}) {
        const AudioClip& clip = Get(name);
        SCOPED_TRACE(name);
        EXPECT_EQ(clip.frequency(), SoundSynth::kFrequency);
        EXPECT_GE(clip.length(), 0.05f);
        EXPECT_LE(clip.length(), 1.0f);
        EXPECT_GT(Rms(clip.samples(), 0, clip.samples().size()), 0.05);
        EXPECT_TRUE(std::ranges::all_of(
            clip.samples(), [](float s) { return std::isfinite(s) && std::abs(s) <= 1.0f; }));
        // Starts at once (a hit must not lag) and fades out instead of clicking off.
        EXPECT_GT(Rms(clip.samples(), 0, 441), 0.05);
        EXPECT_LT(std::abs(clip.samples().back()), 0.01f);
    }
}

struct MusicCase {
    const char* name;
    double bpm;
    int bars;
    // Lets the test framework print the track name instead of the raw bytes of the struct.
    friend std::ostream& operator<<(std::ostream& out, const MusicCase& c) { return out << c.name; }
};

class MusicLoopTest : public SoundSynthTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MusicLoopTest, LoopsSeamlesslyOverWholeBars) {
    const AudioClip& clip = Get(GetParam().name);
    const std::vector<float>& s = clip.samples();
    // Four beats to a bar: at 140 bpm a bar lasts 240 / 140 = 1.714 s, so 16 bars take about 27.43
    // s. The length may be off by one sample at most.
    const double barSeconds = 4 * 60.0 / GetParam().bpm;
    EXPECT_NEAR(clip.length(), barSeconds * GetParam().bars, 1.0 / clip.frequency());

    // Music plays right up to the loop point and from its first sample: no fade at either end.
    const size_t window = static_cast<size_t>(clip.frequency() / 20);
    // The window is a twentieth of a second. Its level is compared with the track's own average,
    // so the limit follows the loudness of the music.
    const double overall = Rms(s, 0, s.size());
    EXPECT_GT(overall, 0.1);
    EXPECT_GT(Rms(s, s.size() - window, window), overall * 0.3);
    EXPECT_GT(Rms(s, 0, window), overall * 0.3);

    // The step across the loop point is no bigger than steps inside the music.
    float largestStep = 0.0f;
    for (size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    // When the clip loops, the first sample follows the last, so a large gap between them would be
    // heard as a click.
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep * 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Tracks, MusicLoopTest,
                         ::testing::Values(MusicCase{"BG", 140.0, 16},
                                           MusicCase{"Lobby", 105.0, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundSynthTest, IsTheSameEveryTime) {
    // A new rendering must match the shared one sample for sample, so the synthesis can't depend
    // on an unseeded random source or on state left by earlier calls.
    EXPECT_EQ(SoundSynth::Make("Bumper").samples(), Get("Bumper").samples());
    EXPECT_EQ(SoundSynth::Make("Lobby").samples(), Get("Lobby").samples());
}

TEST(SoundSynthNames, UnknownNameIsRefused) {
    EXPECT_THROW(SoundSynth::Make("Size"), std::invalid_argument);
}

TEST(MusicTrackNotes, NoteNames) {
    // MIDI numbering: (octave + 1) * 12 plus the semitone above C. A4 is 5 * 12 + 9 = 69, and Bb3
    // is 4 * 12 + 10 = 58.
    EXPECT_EQ(platform::MusicTrack::NoteNumber("A4"), 69);
    EXPECT_EQ(platform::MusicTrack::NoteNumber("C4"), 60);
    EXPECT_EQ(platform::MusicTrack::NoteNumber("G#5"), 80);
    EXPECT_EQ(platform::MusicTrack::NoteNumber("Bb3"), 58);
    EXPECT_NEAR(platform::MusicTrack::Hz(69), 440.0f, 1e-3f);
    for (const char* bad : {"H4", "A", "A10", "C#", ""}) {
        EXPECT_THROW(platform::MusicTrack::NoteNumber(bad), std::invalid_argument) << bad;
    }
}

TEST(MusicTrackScore, BarOfWrongLengthIsRefused) {
    platform::MusicScore score;
    score.chords = {{57, 60, 64}};
    score.lead = {"A4:4 C5:4"};
    EXPECT_THROW(platform::MusicTrack::Render(score, 8000), std::invalid_argument);
}

}  // namespace
