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

    // The data folder (preferences, logs, the cloud save with the account key); created on
    // first use and kept owner-only (0700), also when it already existed with a wider mode.
    // A shared folder (sticky bit, such as /tmp) is used as it is, with a warning.
    static const std::string& Data();
    static void SetData(std::string folder);
};

}  // namespace platform
