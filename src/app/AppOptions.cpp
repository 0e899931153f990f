#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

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
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return std::nullopt;
}
