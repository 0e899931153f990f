#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Exit statuses: a command line that cannot be used, and a run that failed (a scene, a
// settings file or an input script that cannot be loaded, no display, a failed screenshot).
constexpr int kExitUsageError = 2;
constexpr int kExitRuntimeError = 1;

// Longest run the limits accept: about four months of simulated play at 60 frames a second.
constexpr double kMaxSeconds = 1e7;
constexpr long long kMaxFrames = 600000000;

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
    // Where --stats writes the ball density grid of the run (empty: not written).
    std::string densityFile;
    bool offline = false;
    std::string recordPath;
    std::string replayPath;
    // Watching a replay asked for from the ready screen: when it ends the game goes on in
    // `returnScene` instead of exiting, and a difference is only logged.
    bool watching = false;
    std::string returnScene;
    std::string quality = "auto";  // render quality tier: auto, low, medium, high
    bool gles = false;             // draw through an OpenGL ES 3.0 context
};

// Parses argv; returns an exit code when the program should stop at once (0 after --help,
// kExitUsageError for a flag that is unknown, malformed or out of range).
std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options);
