/*
 * Holds at most one waiting replay path: Watch replaces it and Take hands it over.
 */
#include "platform/replay/ReplayRequest.h"

#include "platform/core/Paths.h"

namespace platform {
namespace {

std::optional<std::string>& Pending() {
    static std::optional<std::string> pending;
    return pending;
}

}  // namespace

std::string ReplayRequest::BestGameFile(const std::string& mode) {
    return "best-" + mode + ".replay";
}

std::string ReplayRequest::BestGamePath(const std::string& mode) {
    return Paths::Data() + "/replays/" + BestGameFile(mode);
}

void ReplayRequest::Watch(std::string path) {
    Pending() = std::move(path);
}

std::optional<std::string> ReplayRequest::Take() {
    std::optional<std::string> taken = std::move(Pending());
    // A moved-from optional still holds a value, so without the reset the same request would be
    // taken again.
    Pending().reset();
    return taken;
}

}  // namespace platform
