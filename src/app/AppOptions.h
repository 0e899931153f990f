#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Everything the command line can set.
struct AppOptions {
    bool headless = false;
    std::string scene = "Boot";
    std::optional<double> seconds;
    std::optional<long long> frames;
    uint64_t seed = 1;
    bool stats = false;
    std::string logLevel = "info";
    std::string dataDir;
    std::string assetsDir;
    std::string screenshot;
    std::string inputScript;
    std::string lang;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool autoplay = false;
    std::string serviceConfig;
    bool offline = false;
    std::string quality = "auto";  // render quality tier: auto, low, medium, high
    bool gles = false;             // draw through an OpenGL ES 3.0 context
};

// Parses argv; returns an exit code when the program should stop at once (help, bad flags).
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options);
