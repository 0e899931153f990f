/*
 * Keeps synthesised sounds on disk, one file per name, so later starts can read them instead of
 * rendering again. A file is valid for one key, which KeyOf hashes from the sound's recipe, name
 * and rate, so a changed recipe makes the old file miss. Get loads the file or else renders and
 * stores the clip; AddAllTo gives the library lazy loaders for stored sounds and renders the rest
 * in parallel at once.
 */
#include "platform/audio/SoundCache.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/SoundSynth.h"
#include "platform/audio/SynthBuffer.h"
#include "platform/core/CacheFile.h"
#include "platform/core/Checksum.h"
#include "platform/core/RawValue.h"

namespace platform {
namespace {

// File layout: magic, key, sample count, samples (float, native order), checksum of the samples.
constexpr char kMagic[8] = {'P', 'B', 'S', 'O', 'U', 'N', 'D', '2'};
constexpr uint64_t kHeaderBytes = sizeof(kMagic) + 2 * sizeof(uint64_t);

// Over 64-bit words: the music tracks are megabytes, read on every start.
uint64_t Checksum(const std::vector<float>& samples) {
    return Checksum64(samples.data(), samples.size() * sizeof(float));
}

}  // namespace

uint64_t SoundCache::KeyOf(std::string_view name, int frequency) {
    // While this object lives, Make notes its recipe instead of rendering, so it must come first;
    // the returned clip is discarded.
    SynthBuffer::RecipeOnly recipe;
    SoundSynth::Make(name, frequency);
    for (char c : name)
        recipe.Add(static_cast<unsigned char>(c));
    recipe.Add(static_cast<uint64_t>(frequency));
    return recipe.hash();
}

std::string SoundCache::PathOf(std::string_view name) const {
    return folder_ + "/" + std::string(name) + ".sound";
}

std::optional<AudioClip> SoundCache::Find(std::string_view name, int frequency) const {
    std::optional<std::vector<float>> cached = Load(name, KeyOf(name, frequency));
    if (!cached)
        return std::nullopt;
    return AudioClip(std::string(name), frequency, std::move(*cached));
}

AudioClip SoundCache::Get(std::string_view name, int frequency) const {
    if (std::optional<AudioClip> cached = Find(name, frequency))
        return std::move(*cached);
    AudioClip clip = SoundSynth::Make(name, frequency);
    Store(name, KeyOf(name, frequency), clip.samples());
    return clip;
}

void SoundCache::AddAllTo(AudioClipLibrary& library, int frequency) const {
    std::vector<std::future<AudioClip>> pending;
    for (std::string_view name : SoundSynth::Names()) {
        // Checks the header and length but not the checksum. Damaged samples show up when the
        // loader runs, and Get then renders the sound again.
        if (Stored(name, KeyOf(name, frequency))) {
            // The cache is copied, so the loader can outlive this object; name is a view, so its
            // text must last as long as the loader.
            library.AddLoader(std::string(name), [cache = *this, name, frequency] {
                return cache.Get(name, frequency);
            });
        } else {
            pending.push_back(std::async(std::launch::async,
                                         [this, name, frequency] { return Get(name, frequency); }));
        }
    }
    // The tasks use this object, so they are waited for here; get() also rethrows what a task
    // threw.
    for (auto& clip : pending)
        library.Add(clip.get());
}

bool SoundCache::Stored(std::string_view name, uint64_t key) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return ReadHeader(in, name, key).has_value();
}

// The sample count of a file whose header names this recipe and whose length fits that count.
std::optional<uint64_t> SoundCache::ReadHeader(std::istream& in, std::string_view name,
                                               uint64_t key) const {
    char magic[sizeof(kMagic)] = {};
    uint64_t storedKey = 0;
    uint64_t count = 0;
    // Reads in the order Store writes, and leaves the stream at the first sample for Load.
    if (!in || !in.read(magic, sizeof(magic)) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 ||
        !ReadRawValue(in, storedKey) || storedKey != key || !ReadRawValue(in, count)) {
        return std::nullopt;
    }
    // A count that disagrees with the file's length is a damaged file, not a reason to
    // allocate it.
    std::error_code ignored;
    // On failure file_size gives the largest value, which no count matches below, so the file is
    // refused.
    const auto fileSize = std::filesystem::file_size(PathOf(name), ignored);
    // 1000 samples need 24 + 4000 + 8 = 4032 bytes. The division comes first so that a huge count
    // cannot overflow the product.
    if (count > fileSize / sizeof(float) ||
        fileSize != kHeaderBytes + count * sizeof(float) + sizeof(uint64_t))
        return std::nullopt;
    return count;
}

std::optional<std::vector<float>> SoundCache::Load(std::string_view name, uint64_t key) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    const std::optional<uint64_t> count = ReadHeader(in, name, key);
    if (!count)
        return std::nullopt;
    std::vector<float> samples(*count);
    uint64_t checksum = 0;
    if (!in.read(reinterpret_cast<char*>(samples.data()),
                 static_cast<std::streamsize>(*count * sizeof(float))) ||
        !ReadRawValue(in, checksum) || checksum != Checksum(samples)) {
        return std::nullopt;
    }
    return samples;
}

void SoundCache::Store(std::string_view name, uint64_t key,
                       const std::vector<float>& samples) const {
    CacheFile::Write(
        PathOf(name),
        [&](std::ostream& out) {
            // Must match ReadHeader and Load field for field; a new layout needs a new kMagic so
            // that old files are refused.
            out.write(kMagic, sizeof(kMagic));
            WriteRawValue(out, key);
            WriteRawValue(out, static_cast<uint64_t>(samples.size()));
            out.write(reinterpret_cast<const char*>(samples.data()),
                      static_cast<std::streamsize>(samples.size() * sizeof(float)));
            WriteRawValue(out, Checksum(samples));
        },
        "SoundCache::Store()");
}

}  // namespace platform
