/*
 * Holds the asset and data folder names in function-local statics, handed out by reference so that
 * the setters can overwrite them. The environment is read once, at the first use of each folder,
 * and later changes to it have no effect. Data() also creates its folder and narrows the folder's
 * mode.
 */
#include "platform/core/Paths.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"

namespace platform {
namespace {

std::string& AssetsFolder() {
    static std::string folder = [] {
        const char* env = std::getenv("PINBALL_ASSETS");
        return std::string(env && *env ? env : "assets");
    }();
    return folder;
}

// An unset variable and an empty one count the same. With XDG_DATA_HOME=/x the folder is
// /x/pinball; with neither variable it is relative to the working directory.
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

// The folder this run has already made owner-only, so each folder is checked once.
std::string& SecuredFolder() {
    static std::string folder;
    return folder;
}

void MakeOwnerOnly(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::perms mode = fs::status(folder, error).permissions();
    if (error)
        return;
    if ((mode & fs::perms::sticky_bit) != fs::perms::none) {
        Log::Warning("Paths::Data() - {} is a shared folder; its mode is left as it is", folder);
        return;
    }
    if ((mode & (fs::perms::group_all | fs::perms::others_all)) == fs::perms::none)
        return;
    // Replaces the whole mode, so 0755 becomes 0700.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error)
        Log::Warning("Paths::Data() - cannot make {} owner-only: {}", folder, error.message());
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
    // SetData may have switched folders since the last call, so the names are compared. The name
    // is stored before the attempt, so a warning is not repeated on each call.
    if (SecuredFolder() != DataFolder()) {
        SecuredFolder() = DataFolder();
        MakeOwnerOnly(DataFolder());
    }
    return DataFolder();
}
void Paths::SetData(std::string folder) {
    DataFolder() = std::move(folder);
}

}  // namespace platform
