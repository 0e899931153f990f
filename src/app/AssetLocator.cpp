/*
 * Finds the folder with the game's assets by trying a fixed list of places and taking the first
 * that holds a scenes folder. The search and the failure message use the same list, so the message
 * names the places really tried.
 */
#include "app/AssetLocator.h"

#include <algorithm>
#include <cstdlib>

namespace fs = std::filesystem;

AssetLocator::AssetLocator(fs::path programDir, fs::path sourceAssets,
                           std::string environmentAssets)
    : programDir_(std::move(programDir)),
      sourceAssets_(std::move(sourceAssets)),
      environmentAssets_(std::move(environmentAssets)) {}

AssetLocator AssetLocator::ForThisProgram() {
    std::error_code ignored;
    // If the link cannot be read the path stays empty, and the places around the program are
    // skipped.
    const fs::path program = fs::canonical("/proc/self/exe", ignored);
    const char* environment = std::getenv("PINBALL_ASSETS");
    return AssetLocator(program.parent_path(), PINBALL_SOURCE_ASSETS,
                        environment ? environment : "");
}

std::vector<fs::path> AssetLocator::Candidates() const {
    std::vector<fs::path> places;
    const auto add = [&places](const fs::path& place) {
        if (!place.empty() && std::find(places.begin(), places.end(), place) == places.end())
            places.push_back(place);
    };
    if (!programDir_.empty()) {
        add(programDir_ / "assets");
        add((programDir_.parent_path() / "share/pinball/assets").lexically_normal());
        // From /opt/pinball/bin this adds /opt/pinball/assets, /opt/assets and /assets. The root
        // is its own parent, so without the break the loop would not end.
        for (fs::path up = programDir_.parent_path(); !up.empty(); up = up.parent_path()) {
            add(up / "assets");
            if (up == up.root_path())
                break;
        }
    }
    add(sourceAssets_);
    // Last, so the variable counts only when no earlier place fits.
    add(fs::path(environmentAssets_));
    return places;
}

std::optional<fs::path> AssetLocator::Find() const {
    for (const fs::path& place : Candidates()) {
        std::error_code ignored;
        if (fs::is_directory(place / "scenes", ignored))
            return fs::weakly_canonical(place, ignored);
    }
    return std::nullopt;
}

std::string AssetLocator::NotFoundMessage() const {
    std::string places;
    for (const fs::path& place : Candidates())
        places += (places.empty() ? "" : ", ") + place.string();
    if (environmentAssets_.empty())
        places += ", $PINBALL_ASSETS (not set)";
    return "cannot find the game's assets (a folder holding scenes/); looked in " + places +
           "; give one with --assets DIR or PINBALL_ASSETS";
}
