/*
 * Redirects the process-wide assets path to a temporary folder for the object's lifetime.
 */
#include "ScratchAssets.h"

#include <unistd.h>

#include <fstream>

#include "platform/core/Paths.h"

namespace fs = std::filesystem;

ScratchAssets::ScratchAssets(const std::string& label)
    : real_(platform::Paths::Assets()),
      root_(fs::temp_directory_path() / (label + "-" + std::to_string(::getpid()))) {
    // A folder left by an earlier process with the same id would bring its old scenes along.
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    platform::Paths::SetAssets(root_.string());
}

ScratchAssets::~ScratchAssets() {
    platform::Paths::SetAssets(real_);
    // Removes linked folders as links; the real assets behind them stay.
    fs::remove_all(root_);
}

void ScratchAssets::WriteScene(const std::string& name, const std::string& json) {
    std::ofstream(root_ / "scenes" / (name + ".json")) << json;
}

void ScratchAssets::RemoveScene(const std::string& name) {
    fs::remove(root_ / "scenes" / (name + ".json"));
}

void ScratchAssets::Link(const std::string& folder) {
    // The target is made absolute because a relative one would be resolved from the link's own
    // folder.
    fs::create_directory_symlink(fs::absolute(fs::path(real_) / folder), root_ / folder);
}
