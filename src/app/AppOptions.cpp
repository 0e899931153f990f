#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

namespace {

// "540x960" -> width and height; CLI11 reports anything else as a bad value.
std::string ParseSize(const std::string& text, AppOptions& options) {
    int w = 0;
    int h = 0;
    char x = 0;
    if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 64 ||
        h < 64 || w > 8192 || h > 8192) {
        return "expected WIDTHxHEIGHT, e.g. 540x960";
    }
    options.width = w;
    options.height = h;
    return "";
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options) {
    CLI::App cli{"pinball: a 3D pinball table for touch screens"};
    cli.add_flag("--headless", options.headless, "Run without a window (tests, benchmarks, bots)");
    cli.add_option("--scene", options.scene, "Scene to start in")->capture_default_str();
    cli.add_option("--seconds", options.seconds, "Stop after this many simulated seconds");
    cli.add_option("--frames", options.frames, "Stop after this many frames");
    cli.add_option("--seed", options.seed, "Seed of the random generator")->capture_default_str();
    cli.add_flag("--stats", options.stats, "Print run figures as 'name: value' lines at the end");
    cli.add_option("--log-level", options.logLevel, "info, warning, error or off")
        ->check(CLI::IsMember({"info", "warning", "error", "off"}))
        ->capture_default_str();
    cli.add_option("--data-dir", options.dataDir, "Folder for preferences and logs");
    cli.add_option("--assets", options.assetsDir, "Assets folder (default: next to the program)");
    cli.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG file");
    cli.add_option("--input", options.inputScript,
                   "Play a scripted list of timed touches and keys");
    cli.add_option("--lang", options.lang, "Interface language instead of the system's")
        ->check(CLI::IsMember({"ja", "en"}));
    cli.add_option_function<std::string>(
        "--size",
        [&](const std::string& text) {
            if (std::string error = ParseSize(text, options); !error.empty()) {
                throw CLI::ValidationError("--size", error);
            }
        },
        "Window size WIDTHxHEIGHT (default 540x960)");
    cli.add_flag("--fullscreen", options.fullscreen, "Open the window full screen");
    cli.add_option("--service-config", options.serviceConfig,
                   "Reward-points service settings instead of assets/config/service.json");
    cli.add_flag("--offline", options.offline,
                 "Play without the reward-points service (the boot flow skips sign-in)");
    cli.add_flag("--autoplay", options.autoplay, "Let a bot play: start games, flip, go again");
    cli.add_option("--quality", options.quality,
                   "Render quality: low, medium, high, or auto (picked for the device and lowered "
                   "while frames are too slow)")
        ->check(CLI::IsMember({"auto", "low", "medium", "high"}))
        ->capture_default_str();
    cli.add_flag("--gles", options.gles, "Draw through an OpenGL ES 3.0 context (as on phones)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return std::nullopt;
}
