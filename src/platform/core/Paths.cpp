#include "platform/core/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

std::string& AssetsFolder() {
    static std::string folder = [] {
        const char* env = std::getenv("PINBALL_ASSETS");
        return std::string(env && *env ? env : "assets");
    }();
    return folder;
}

std::string& DataFolder() {
    static std::string folder = [] {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            return std::string(xdg) + "/pinball";
        }
        if (const char* home = std::getenv("HOME"); home && *home) {
            return std::string(home) + "/.local/share/pinball";
        }
        return std::string("pinball-data");
    }();
    return folder;
}

}  // namespace

const std::string& Paths::Assets() {
    return AssetsFolder();
}
void Paths::SetAssets(std::string folder) {
    AssetsFolder() = std::move(folder);
}

const std::string& Paths::Data() {
    std::error_code ignored;
    std::filesystem::create_directories(DataFolder(), ignored);
    return DataFolder();
}
void Paths::SetData(std::string folder) {
    DataFolder() = std::move(folder);
}

}  // namespace platform
