#pragma once

#include <array>
#include <string_view>

// The game's sounds. A value's name is also the name of the clip that plays it; Size is the count
// of names and has no sound.
enum class SoundName {
    Ball = 0,
    BG = 1,
    Bumper = 2,
    Coin = 3,
    Lobby = 4,
    Slingshot = 5,
    Spinner = 6,
    Target = 7,
    Size = 8,
};

inline constexpr std::array<std::string_view, static_cast<size_t>(SoundName::Size)> kSoundNames = {
    "Ball", "BG", "Bumper", "Coin", "Lobby", "Slingshot", "Spinner", "Target"};
