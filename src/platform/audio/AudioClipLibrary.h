#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

// The clips the game can play, by exact name (case included). A clip may be added as a loader,
// run once when the clip is first asked for, so a start reads only the sounds it plays.
class AudioClipLibrary {
public:
    using Loader = std::function<AudioClip()>;

    // A clip with the name of an existing one replaces it.
    void Add(AudioClip clip);
    void AddLoader(std::string name, Loader load);
    // Runs the clip's loader, on the calling thread, if it has not run yet.
    std::shared_ptr<const AudioClip> Find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    struct Entry {
        std::shared_ptr<const AudioClip> clip;
        Loader load;
    };

    mutable std::mutex mutex_;
    mutable std::map<std::string, Entry, std::less<>> clips_;
};

}  // namespace platform
