#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

// The clips the game can play, by exact name (case included).
class AudioClipLibrary {
public:
    // A clip with the name of an existing one replaces it.
    void Add(AudioClip clip);
    std::shared_ptr<const AudioClip> Find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace platform
