#pragma once

#include <string>

// What this program is: its version and the build id the linker stamped into it, which changes
// with every change to the code (a replay from another build would play differently).
class BuildInfo {
public:
    static std::string Version();
    // The GNU build id in hex, or "unknown" when the program carries none.
    static const std::string& Id();
};
