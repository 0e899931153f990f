/*
 * Runs the real program to record games, plays the recordings back in new processes and checks
 * that they end the same. The fixture supplies a scratch folder, a scripted game and helpers that
 * record, replay or alter a recording; a recording must exist before it can be replayed or edited.
 * Results are judged by exit code and printed text. Further tests cover a game played by the bot,
 * damaged or altered files, and watching the best game from the ready screen.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/replay/ReplayCodec.h"

namespace fs = std::filesystem;

namespace {

// The code stays -1 when the program could not be started or did not exit normally.
struct Result {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

// Runs the game program with `args` and collects what it prints.
Result RunGame(const std::string& args) {
    Result result;
    const std::string command = std::string(PINBALL_PROGRAM) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer{};
    // The output is drained before pclose, because a program writing into a full pipe would
    // otherwise never finish.
    while (const size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The leading newline makes the name match only at the start of a line, so the very first line of
// the output is not found. In "a: 1\nscore: 20\n" the match for score is at 4 and the next newline
// at 14, which gives the 9 characters "score: 20". An absent name gives an empty string.
std::string Line(const std::string& output, const std::string& name) {
    const size_t at = output.find("\n" + name + ": ");
    if (at == std::string::npos)
        return "";
    return output.substr(at + 1, output.find('\n', at + 1) - at - 1);
}

// A 60 s scripted game: start, multi-ball, the slot's start group, flips on both sides.
constexpr const char* kScript = R"([
    {"t": 1.0, "touch": [270, 480]},
    {"t": 3.0, "key": "Q"},
    {"t": 4.0, "key": "S"},
    {"t": 5.0, "touch": "left", "down": true}, {"t": 5.2, "touch": "left", "down": false},
    {"t": 6.0, "touch": "right", "down": true}, {"t": 6.3, "touch": "right", "down": false},
    {"t": 9.0, "touch": [100, 800], "down": true}, {"t": 9.2, "touch": [100, 800], "down": false},
    {"t": 12.0, "touch": [440, 800], "down": true}, {"t": 12.1, "touch": [440, 800], "down": false},
    {"t": 20.0, "touch": "left", "down": true}, {"t": 20.1, "touch": "right", "down": true},
    {"t": 20.4, "touch": "left", "down": false}, {"t": 20.4, "touch": "right", "down": false}
])";

// A scratch folder per test, with a recorded game in it.
class ReplayEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("replay-e2e-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "script.json") << kScript;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Recording and replaying use different data folders, so nothing saved by the first run is
    // there for the second to pick up.
    Result Record(int seconds) {
        return RunGame("--headless --scene Ingame --stats --log-level error --seconds " +
                       std::to_string(seconds) + " --input " + (folder_ / "script.json").string() +
                       " --data-dir " + (folder_ / "record-data").string() + " --record " + File());
    }
    // No scene, length or script is passed, so all of these have to come from the recording.
    Result Replay(const std::string& file) {
        return RunGame("--headless --stats --log-level error --replay " + file + " --data-dir " +
                       (folder_ / "replay-data").string());
    }
    // The recording with `edit` applied, saved under `name`.
    std::string Edited(const std::string& name,
                       const std::function<void(platform::Replay&)>& edit) {
        // Loading and saving through the codec gives a well-formed file, so the program has only
        // the edited content to object to. Record must have run first.
        platform::Replay replay = platform::ReplayCodec::Load(File());
        edit(replay);
        const std::string path = (folder_ / name).string();
        platform::ReplayCodec::Save(replay, path);
        return path;
    }
    std::string File() const { return (folder_ / "game.replay").string(); }

    fs::path folder_;
};

TEST_F(ReplayEndToEndTest, ARecordedGameReplaysIdentically) {
    const Result recorded = Record(60);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const platform::Replay replay = platform::ReplayCodec::Load(File());
    // One checkpoint is expected for each simulated second.
    EXPECT_EQ(replay.checkpoints.size(), 60u);
    // A game that never got going would also replay identically, so some points must have been
    // scored.
    EXPECT_GT(replay.checkpoints.back().score, 0);

    const Result replayed = Replay(File());
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("replay: identical"), std::string::npos) << replayed.output;
    EXPECT_EQ(Line(replayed.output, "score"), Line(recorded.output, "score"));
    // Line gives an empty string for a missing score, and two missing scores would be equal; this
    // rules that out.
    EXPECT_NE(Line(replayed.output, "score"), "");
}

// The bot plays only through the player's inputs, so its games replay too.
TEST_F(ReplayEndToEndTest, ABotGameReplaysIdentically) {
    // The replay below is started without --autoplay, so the flips can only come from the recorded
    // inputs.
    const Result played = RunGame(
        "--headless --scene Ingame --autoplay --seconds 30 --seed 7 "
        "--stats --log-level error --data-dir " +
        (folder_ / "bot-data").string() + " --record " + File());
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const Result replayed = Replay(File());
    EXPECT_NE(replayed.output.find("replay: identical"), std::string::npos) << replayed.output;
    EXPECT_EQ(Line(replayed.output, "score"), Line(played.output, "score"));
}

TEST_F(ReplayEndToEndTest, BrokenForeignAndEditedFilesAreReported) {
    // Four seconds are enough, since the altered game is expected to differ at the second
    // checkpoint.
    ASSERT_EQ(Record(4).exitCode, 0);
    std::string bytes;
    {
        std::ifstream in(File(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string cut = (folder_ / "cut.replay").string();
    // Half of the bytes keep the start of the file intact, so the loader has to notice the missing
    // end.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const std::string foreign =
        Edited("other.replay", [](platform::Replay& r) { r.buildId = "0123456789abcdef"; });
    // Without the tap on the ready screen at 1 s no ball is ever launched.
    const std::string untapped = Edited("edited.replay", [](platform::Replay& r) {
        // The tap takes up the first two recorded inputs, so both are erased. It came at 1 s,
        // which is why the first difference is expected at 2 s.
        r.inputs.erase(r.inputs.begin(), r.inputs.begin() + 2);
    });

    struct Case {
        std::string file;
        const char* message;
    };
    for (const Case& c : {Case{cut, "truncated"}, Case{foreign, "another build"},
                          Case{untapped, "replay differs at 2 s"}}) {
        const Result result = Replay(c.file);
        EXPECT_EQ(result.exitCode, 1) << c.file;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("replay: identical"), std::string::npos) << result.output;
    }
}

TEST_F(ReplayEndToEndTest, TheReadyScreenPlaysTheBestGameThenGoesBackToTheTable) {
    // Flips on alternate sides until the game is over; it becomes the best game.
    std::string flips = R"([{"t": 1.0, "touch": [270, 480]})";
    // 240 presses spaced 0.37 s apart from 2 s on reach 90.43 s, just past the 90 s run. Each is
    // held for 0.2 s, so one side is released before the other is pressed.
    for (int i = 0; i < 240; ++i) {
        const std::string side = i % 2 ? "right" : "left";
        const double t = 2.0 + 0.37 * i;
        flips += ", {\"t\": " + std::to_string(t) + ", \"touch\": \"" + side +
                 "\", \"down\": true}, {\"t\": " + std::to_string(t + 0.2) + ", \"touch\": \"" +
                 side + "\", \"down\": false}";
    }
    std::ofstream(folder_ / "flips.json") << flips << "]";
    // Both runs share this data folder, unlike Record and Replay, because the second has to find
    // the best game saved by the first.
    const std::string data = " --data-dir " + (folder_ / "data").string();
    const Result played =
        RunGame("--headless --scene Ingame --seconds 90 --log-level error --input " +
                (folder_ / "flips.json").string() + data);
    ASSERT_EQ(played.exitCode, 0) << played.output;
    // Without this file there is nothing to watch, so the test stops here instead of failing later
    // with a less clear message.
    ASSERT_TRUE(fs::exists(folder_ / "data/replays/best-main.replay"));

    // The WATCH BEST button sits at the top right of the 540x960 ready screen.
    std::ofstream(folder_ / "watch.json") << R"([{"t": 2.5, "touch": [438, 47]}])";
    const Result watched = RunGame(
        "--headless --scene Ingame --seconds 4 --stats --log-level error "
        "--input " +
        (folder_ / "watch.json").string() + data);
    EXPECT_EQ(watched.exitCode, 0) << watched.output;
    EXPECT_NE(watched.output.find("replay: identical"), std::string::npos) << watched.output;
    // After the replay the table is back, with its own run of the given length.
    EXPECT_EQ(watched.output.substr(watched.output.rfind("simulated_seconds")),
              watched.output.substr(watched.output.rfind("simulated_seconds: 4.000")));
    // The two tails compared above are equal only when the last simulated_seconds printed is the
    // one reading 4.000; a later line with another value would make them differ.
    EXPECT_NE(watched.output.rfind("scene: Ingame"), std::string::npos);
}

}  // namespace
