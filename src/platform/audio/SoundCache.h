#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

class AudioClipLibrary;

// The generated sounds kept in a folder (the data folder's "sounds"), one file per clip, keyed
// by the hash of the clip's recipe: its generator's parameters, noted without rendering. A
// file whose key differs (the recipe changed), that is short, or whose checksum does not match
// is ignored and the clip is made afresh and written back.
class SoundCache {
public:
    explicit SoundCache(std::string folder) : folder_(std::move(folder)) {}

    // The clip from the cache, or made by SoundSynth (and then stored).
    AudioClip Get(std::string_view name, int frequency) const;
    // The cached clip only: nothing when it is missing, stale or damaged.
    std::optional<AudioClip> Find(std::string_view name, int frequency) const;
    // Every SoundSynth clip into the library. A clip with a file of its recipe is read when the
    // game first plays it; misses are made now, on threads of their own.
    void AddAllTo(AudioClipLibrary& library, int frequency) const;

    // What identifies a clip's samples: its recipe, its name and the sample rate.
    static uint64_t KeyOf(std::string_view name, int frequency);
    std::string PathOf(std::string_view name) const;

private:
    bool Stored(std::string_view name, uint64_t key) const;
    std::optional<uint64_t> ReadHeader(std::istream& in, std::string_view name, uint64_t key) const;
    std::optional<std::vector<float>> Load(std::string_view name, uint64_t key) const;
    void Store(std::string_view name, uint64_t key, const std::vector<float>& samples) const;

    std::string folder_;
};

}  // namespace platform
