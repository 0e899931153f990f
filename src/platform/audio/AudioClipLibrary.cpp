#include "platform/audio/AudioClipLibrary.h"

namespace platform {

void AudioClipLibrary::Add(AudioClip clip) {
    std::string name = clip.name();
    clips_[std::move(name)] = std::make_shared<const AudioClip>(std::move(clip));
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Find(std::string_view name) const {
    const auto found = clips_.find(name);
    return found == clips_.end() ? nullptr : found->second;
}

std::vector<std::string> AudioClipLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& entry : clips_)
        out.push_back(entry.first);
    return out;
}

}  // namespace platform
