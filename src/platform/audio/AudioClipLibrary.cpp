/*
 * Maps names to entries behind one mutex; an entry holds a finished clip, or a loader that Find
 * swaps for its result on first use.
 */
#include "platform/audio/AudioClipLibrary.h"

namespace platform {

void AudioClipLibrary::Add(AudioClip clip) {
    // Copied out first, because clip is moved from in the statement that needs the name.
    std::string name = clip.name();
    const std::lock_guard lock(mutex_);
    clips_[std::move(name)] = {std::make_shared<const AudioClip>(std::move(clip)), nullptr};
}

void AudioClipLibrary::AddLoader(std::string name, Loader load) {
    const std::lock_guard lock(mutex_);
    clips_[std::move(name)] = {nullptr, std::move(load)};
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Find(std::string_view name) const {
    const std::lock_guard lock(mutex_);
    const auto found = clips_.find(name);
    if (found == clips_.end())
        return nullptr;
    Entry& entry = found->second;
    if (!entry.clip && entry.load) {
        // Runs with the mutex held, so two callers cannot load twice, and a loader must not call
        // this library itself.
        entry.clip = std::make_shared<const AudioClip>(entry.load());
        entry.load = nullptr;
    }
    return entry.clip;
}

std::vector<std::string> AudioClipLibrary::names() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& entry : clips_)
        out.push_back(entry.first);
    return out;
}

}  // namespace platform
