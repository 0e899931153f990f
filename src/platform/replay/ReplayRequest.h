#pragma once

#include <optional>
#include <string>

namespace platform {

// A request to show a recorded game, made by the interface (the ready screen's "watch best
// game" button) and taken by the application's frame loop, which then plays it.
class ReplayRequest {
public:
    // Where the best game of a mode ("main" or "mini") is kept, in the data folder.
    static std::string BestGameFile(const std::string& mode);
    static std::string BestGamePath(const std::string& mode);

    static void Watch(std::string path);
    // The pending request, if any; taking it clears it.
    static std::optional<std::string> Take();
};

}  // namespace platform
