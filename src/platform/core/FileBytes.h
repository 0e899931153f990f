#pragma once

#include <optional>
#include <string>

namespace platform {

// A whole file read into memory through the stream's buffer (not a character at a time).
class FileBytes {
public:
    // The file's bytes, or nothing when it cannot be opened. Whatever opens but does not read as
    // a file (a folder) gives no bytes.
    static std::optional<std::string> Read(const std::string& path);
};

}  // namespace platform
