/*
 * Turns the command line into an AppOptions, or into an exit status when the program should stop
 * at once. CLI11 stores flags and plain text straight into the caller's struct, while numbers and
 * the window size pass through the parsers here, which check the range before anything is written.
 * A refused value ends as a CLI11 exception, and one catch around the parse turns it into a
 * status. Fields may already be filled when that happens, so the struct is meant for use only when
 * the result is empty.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <fmt/format.h>

#include <charconv>

namespace {

// "540x960" -> width and height; CLI11 reports anything else as a bad value.
std::string ParseSize(const std::string& text, AppOptions& options) {
    int w = 0;
    int h = 0;
    char x = 0;
    // Both sides must lie in 64 to 8192 and either case of the x will do: 540x960 and 540X960
    // pass, 32x960 is refused for its width.
    if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 64 ||
        h < 64 || w > 8192 || h > 8192) {
        return "expected WIDTHxHEIGHT, e.g. 540x960";
    }
    // Written only after the check, so a refused size leaves the previous width and height in
    // place.
    options.width = w;
    options.height = h;
    return "";
}

// The whole text as a number in [min, max]; std::from_chars refuses what does not fit.
template <typename Number>
std::optional<Number> ParseNumber(const std::string& text, Number min, Number max) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // A partial match is refused: for "10s" the conversion stops at the s, short of the end. The
    // range test is negated because NaN fails both comparisons; asking for value < min or value >
    // max would let it through.
    if (error != std::errc() || stop != end || !(value >= min && value <= max))
        return std::nullopt;
    return value;
}

// A run limit: a number in [min, max] (so never NaN, infinite, zero or negative), else a usage
// error naming the flag.
template <typename Number>
CLI::Option* AddLimit(CLI::App& cli, const std::string& flag, std::optional<Number>& out,
                      Number min, Number max, const std::string& help) {
    // The callback runs later, during the parse, so it holds copies of the flag and the bounds.
    // The target is held by reference and has to outlive the parser.
    return cli.add_option_function<std::string>(
        flag,
        [&out, flag, min, max](const std::string& text) {
            out = ParseNumber<Number>(text, min, max);
            if (!out) {
                throw CLI::ValidationError(
                    flag, fmt::format("expected a number from {} to {}, got '{}'", min, max, text));
            }
        },
        help);
}

// CLI11 takes an empty result as accepted and other text as the error. An empty path has to be
// refused here because the program reads an empty field as "option not given".
const CLI::Validator kNonEmpty(
    [](const std::string& text) { return text.empty() ? std::string("must not be empty") : ""; },
    "NON-EMPTY");

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, AppOptions& options) {
    CLI::App cli{"pinball: a 3D pinball table for touch screens"};
    cli.add_flag("--headless", options.headless, "Run without a window (tests, benchmarks, bots)");
    cli.add_option("--scene", options.scene, "Scene to start in")->capture_default_str();
    AddLimit(cli, "--seconds", options.seconds, 1e-3, kMaxSeconds,
             "Stop after this many simulated seconds");
    AddLimit(cli, "--frames", options.frames, 1LL, kMaxFrames, "Stop after this many frames");
    cli.add_option_function<std::string>(
        "--seed",
        [&](const std::string& text) {
            // The whole unsigned 64-bit range is accepted, zero included. A text such as -1 is
            // refused, since std::from_chars takes no minus sign for an unsigned type.
            const auto seed = ParseNumber<uint64_t>(text, 0, UINT64_MAX);
            if (!seed)
                throw CLI::ValidationError("--seed", "expected a whole number, got '" + text + "'");
            options.seed = *seed;
        },
        "Seed of the random generator (default 1)");
    cli.add_flag("--stats", options.stats, "Print run figures as 'name: value' lines at the end");
    cli.add_option("--log-level", options.logLevel, "info, warning, error or off")
        ->check(CLI::IsMember({"info", "warning", "error", "off"}))
        ->capture_default_str();
    cli.add_option("--data-dir", options.dataDir, "Folder for preferences and logs")
        ->check(kNonEmpty);
    cli.add_option("--assets", options.assetsDir, "Assets folder (default: next to the program)")
        ->check(kNonEmpty);
    cli.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG file")
        ->check(kNonEmpty);
    cli.add_option("--input", options.inputScript, "Play a scripted list of timed touches and keys")
        ->check(kNonEmpty);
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
                   "Reward-points service settings instead of assets/config/service.json")
        ->check(kNonEmpty);
    cli.add_flag("--offline", options.offline,
                 "Play without the reward-points service (the boot flow skips sign-in)");
    // Kept so that --replay can exclude it further down.
    CLI::Option* autoplay =
        cli.add_flag("--autoplay", options.autoplay, "Let a bot play: start games, flip, go again");
    cli.add_option("--record", options.recordPath, "Write a replay of the whole run to this file");
    // An exclusion by name is looked up at once, so --input must already have been added at this
    // point.
    cli.add_option("--replay", options.replayPath,
                   "Play a recorded run again and check it is the same game")
        ->excludes(autoplay)
        ->excludes("--input");
    cli.add_option("--density", options.densityFile,
                   "With --stats: write the ball positions of the run as a grid to FILE");
    cli.add_option("--quality", options.quality,
                   "Render quality: low, medium, high, or auto (picked for the device and lowered "
                   "while frames are too slow)")
        ->check(CLI::IsMember({"auto", "low", "medium", "high"}))
        ->capture_default_str();
    cli.add_flag("--gles", options.gles, "Draw through an OpenGL ES 3.0 context (as on phones)");
    // A request for help arrives as an exception too: cli.exit prints the text and returns 0,
    // which is passed on. Other statuses become kExitUsageError.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 has a status per kind of mistake; the program has one for all of them.
        return cli.exit(e) == 0 ? 0 : kExitUsageError;
    }
    return std::nullopt;
}
