/*
 * Lets a callback fill a temporary file and then renames it over the target, logging file errors
 * instead of returning them.
 */
#include "platform/core/CacheFile.h"

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

namespace platform {

void CacheFile::Write(const std::string& path, const std::function<void(std::ostream&)>& write,
                      std::string_view writer) {
    std::error_code error;
    // The result is not checked here, since a folder that could not be made shows up as a failed
    // stream below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        write(out);
        if (!out) {
            Log::Warning("{} - cannot write {}", writer, temporary);
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error)
        Log::Warning("{} - cannot replace {}: {}", writer, path, error.message());
}

}  // namespace platform
