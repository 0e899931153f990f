#pragma once

#include <string>

namespace platform {

// Where the read-only assets and the writable player data live.
class Paths {
public:
    // The assets folder: set by the application, else $PINBALL_ASSETS, else "assets".
    static const std::string& Assets();
    static void SetAssets(std::string folder);
    static std::string Asset(const std::string& relative) { return Assets() + "/" + relative; }

    // The data folder (preferences, logs); created on first use.
    static const std::string& Data();
    static void SetData(std::string folder);
};

}  // namespace platform
