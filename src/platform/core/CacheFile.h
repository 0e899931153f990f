#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace platform {

// Writing the game's own cache files (sounds, pictures, shader programs).
class CacheFile {
public:
    // Writes `path` (making its folder) through a temporary file renamed over it, so a crash
    // mid-write leaves either the old file or the new one. A failed write leaves no temporary
    // file and is logged as a warning naming `writer`: a cache that cannot be written only costs
    // the work of making its entry again next time.
    static void Write(const std::string& path, const std::function<void(std::ostream&)>& write,
                      std::string_view writer);
};

}  // namespace platform
