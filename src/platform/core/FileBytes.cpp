/*
 * Opens the path in binary mode, so no newline translation occurs, and streams the whole buffer
 * into one string.
 */
#include "platform/core/FileBytes.h"

#include <fstream>
#include <sstream>

namespace platform {

std::optional<std::string> FileBytes::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return std::move(content).str();
}

}  // namespace platform
