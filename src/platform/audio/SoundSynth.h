#pragma once

#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

class AudioClipLibrary;

// Our own generator for the game's sounds: short chiptune effects (Ball, Bumper, Coin, Slingshot,
// Spinner, Target) and two seamlessly looping music tracks (BG in game, Lobby on the ready
// screen). Deterministic: the same clip every time.
class SoundSynth {
public:
    static constexpr int kFrequency = 44100;

    static std::vector<std::string_view> Names();
    // Throws std::invalid_argument for a name it does not make.
    static AudioClip Make(std::string_view name, int frequency = kFrequency);
    static std::vector<AudioClip> MakeAll(int frequency = kFrequency);
    // Adds every clip to the library.
    static void AddAllTo(AudioClipLibrary& library, int frequency = kFrequency);
};

}  // namespace platform
