#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Finds the game's read-only assets folder from wherever the program is started: next to the
// program (a folder of its own or an installed `share/pinball/assets`), then every folder above
// it (a build inside the source tree), then the source tree the build came from, then
// $PINBALL_ASSETS. A folder counts only if it holds `scenes/`.
class AssetLocator {
public:
    AssetLocator(std::filesystem::path programDir, std::filesystem::path sourceAssets,
                 std::string environmentAssets);
    // The locator of this program: its own folder, the compiled-in source tree, the variable.
    static AssetLocator ForThisProgram();

    // The places looked at, in order.
    std::vector<std::filesystem::path> Candidates() const;
    // The first candidate that holds scenes, made absolute.
    std::optional<std::filesystem::path> Find() const;
    // One line naming every place looked at, for when Find() finds nothing.
    std::string NotFoundMessage() const;

private:
    std::filesystem::path programDir_;
    std::filesystem::path sourceAssets_;
    std::string environmentAssets_;
};
