/*
 * Runs the built program as a child process and checks its exit status and printed text for good
 * and bad command lines and data files. The fixture gives each test a temporary assets folder made
 * mostly of links, in which a file can be replaced while the real one stays as it is. Start turns
 * extra arguments into a shell command and returns the status with the output, which the tests
 * then search. The expected statuses are 0 for a good run, 1 for a broken file and 2 for a usage
 * error. The real assets are looked up from the working directory, so the tests must start where
 * that folder is.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The status stays -1 unless the program exits by itself, so a run ended by a signal cannot pass
// for any of the expected 0, 1 or 2.
struct Outcome {
    int status = -1;
    std::string output;
};

// A private assets folder (the real files linked in, config copied so a test can break one)
// and data folder for one test.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the test name keeps
        // the tests of one process apart.
        root_ = fs::temp_directory_path() /
                ("pinball-app-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left behind when it ended
        // before TearDown.
        fs::remove_all(root_);
        // The path has to be absolute because a relative link target is resolved from the folder
        // holding the link, not from the working directory.
        const fs::path real = fs::absolute("assets");
        // A parameterised test has a slash in its name, which makes the root a nested folder;
        // create_directories makes the missing parents as well.
        fs::create_directories(assets());
        for (const auto& entry : fs::directory_iterator(real)) {
            // These two are built separately below. If they were links to the real folders, a file
            // written into them would land in the real assets.
            if (entry.path().filename() != "config" && entry.path().filename() != "scenes")
                fs::create_directory_symlink(entry.path(), assets() / entry.path().filename());
        }
        // A real folder with a link for each scene lets a test add scenes/Broken.json without
        // adding it to the real scenes.
        fs::create_directories(assets() / "scenes");
        fs::create_directory_symlink(real / "scenes/prefabs", assets() / "scenes/prefabs");
        for (const auto& entry : fs::directory_iterator(real / "scenes")) {
            if (entry.is_regular_file())
                fs::create_symlink(entry.path(), assets() / "scenes" / entry.path().filename());
        }
        // Without options, copy takes the files directly inside config and does not descend into
        // subfolders.
        fs::copy(real / "config", assets() / "config");
        fs::create_directories(root_ / "data");
    }
    // remove_all deletes a symbolic link itself and does not follow it, so the real assets survive
    // the clean-up.
    void TearDown() override { fs::remove_all(root_); }

    fs::path assets() const { return root_ / "assets"; }
    void Write(const fs::path& path, const std::string& text) const {
        // Opening a linked file for writing would change its target, so the link is removed first.
        // A file that does not exist yet is no error here. The parent folder must exist.
        fs::remove(path);
        // The temporary stream is closed at the end of this statement, so the text is in place
        // before the program starts.
        std::ofstream(path) << text;
    }
    // The program with the private folders, headless for one frame, plus `arguments`.
    Outcome Start(const std::string& arguments) const {
        // The extra arguments come last, so a case such as --frames 0 follows the default --frames
        // 1. The shell splits the line, which is how '' reaches the program as an empty argument.
        // Error output is joined to standard output so that messages can be searched.
        const std::string command =
            std::string(PINBALL_PROGRAM) + " --headless --frames 1 --assets " + assets().string() +
            " --data-dir " + (root_ / "data").string() + " " + arguments + " 2>&1";
        Outcome run;
        FILE* pipe = popen(command.c_str(), "r");
        std::array<char, 4096> buffer;
        // Reads until the program closes its output. Waiting for it to exit first could hang, as a
        // program that fills the pipe blocks until somebody reads.
        while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
            run.output.append(buffer.data(), n);
        const int status = pclose(pipe);
        // pclose returns a wait status, not the exit code; the code can be taken from it only when
        // the program exited normally.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    fs::path root_;
};

// Shows that the private folders are enough for a normal start, so the failures in the other tests
// come from what those tests change.
TEST_F(ProgramRun, AGoodRunExitsWithZero) {
    const Outcome run = Start("--scene Ingame");
    EXPECT_EQ(run.status, 0) << run.output;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The text in mentions must appear somewhere in the output.
struct FlagCase {
    const char* name;
    const char* arguments;
    const char* mentions;
};

// ProgramRun already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BadFlag : public ProgramRun, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(BadFlag, IsAUsageErrorNamingTheFlag) {
    const Outcome run = Start(GetParam().arguments);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(GetParam().mentions), std::string::npos) << run.output;
}

// The numeric cases cover different ways to fail. NaN compares false with everything, so a plain
// "not above zero" comparison can miss it. The long frame count is about 1e20, above the 64-bit
// unsigned limit of about 1.8e19.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFlag,
    ::testing::Values(FlagCase{"SecondsNan", "--seconds nan", "--seconds"},
                      FlagCase{"SecondsInf", "--seconds inf", "--seconds"},
                      FlagCase{"SecondsZero", "--seconds 0", "--seconds"},
                      FlagCase{"SecondsNegative", "--seconds -5", "--seconds"},
                      FlagCase{"SecondsText", "--seconds soon", "--seconds"},
                      FlagCase{"FramesBeyond64Bits", "--frames 99999999999999999999", "--frames"},
                      FlagCase{"FramesZero", "--frames 0", "--frames"},
                      FlagCase{"FramesNegative", "--frames -3", "--frames"},
                      FlagCase{"FramesFraction", "--frames 1.5", "--frames"},
                      FlagCase{"SeedNegative", "--seed -1", "--seed"},
                      FlagCase{"EmptyDataDir", "--data-dir ''", "--data-dir"},
                      FlagCase{"EmptyInput", "--input ''", "--input"},
                      FlagCase{"UnknownFlag", "--bogus", "--bogus"},
                      FlagCase{"UnknownLogLevel", "--log-level loud", "--log-level"}),
    [](const auto& info) { return std::string(info.param.name); });

// The text is an owned string because one case builds 200,000 brackets at run time. Each entry in
// mentions must be found in the one line that names the file.
struct BrokenFileCase {
    const char* name;
    const char* file;  // under the assets folder
    std::string text;
    std::vector<std::string> mentions;
};

// The first output line that names `file`.
std::string LineNaming(const std::string& output, const std::string& file) {
    // With the output "a\nb x.json: c\n" and the file x.json, the match is at 4 and the newline
    // before it at 1, so the result is "b x.json: c". A match in the first line starts at 0, and a
    // last line without a newline runs to the end of the output. An empty result means the file
    // was not named.
    const size_t at = output.find(file);
    if (at == std::string::npos)
        return "";
    const size_t start = output.rfind('\n', at);
    const size_t begin = start == std::string::npos ? 0 : start + 1;
    return output.substr(begin, output.find('\n', at) - begin);
}

class BrokenFile : public ProgramRun, public ::testing::WithParamInterface<BrokenFileCase> {};

// Settings, scenes and scripts share one policy: no defaults, one line naming the file and the
// field, status 1.
TEST_P(BrokenFile, StopsTheRunWithOneLineNamingFileAndField) {
    Write(assets() / GetParam().file, GetParam().text);
    // Each kind of file is reached differently: a scene is asked for by name, a script is passed
    // by path, and a settings file needs no argument. The scene name is fixed, so scene cases must
    // write scenes/Broken.json.
    const bool isScene = std::string(GetParam().file).rfind("scenes/", 0) == 0;
    const bool isScript = std::string(GetParam().file) == "script.json";
    const Outcome run = Start(isScene    ? "--scene Broken"
                              : isScript ? "--input " + (assets() / "script.json").string()
                                         : "");
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string line = LineNaming(run.output, GetParam().file);
    ASSERT_FALSE(line.empty()) << run.output;
    for (const std::string& part : GetParam().mentions)
        EXPECT_NE(line.find(part), std::string::npos) << "'" << part << "' in: " << run.output;
}

// The sizes are chosen to fail at different stages. 1e39 fits a double but not a float, whose
// limit is about 3.4e38, and 1099511627776 is 2^40, too big for a 32-bit int; both can be reported
// by field. -1e999 is beyond even a double, so the expected message is about the number itself and
// names no field. The last scene cases are valid JSON in which a required reference is absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFile,
    ::testing::Values(
        BrokenFileCase{"AdsFloatBeyondFloat",
                       "config/ads.json",
                       R"({"interstitial": {"fillRate": 1e39}})",
                       {"interstitial.fillRate"}},
        BrokenFileCase{"AdsIntOf2To40",
                       "config/ads.json",
                       R"({"interstitial": {"errorLimit": 1099511627776}})",
                       {"interstitial.errorLimit"}},
        BrokenFileCase{"AdsWrongType",
                       "config/ads.json",
                       R"({"rewardedVideo": {"videoSeconds": "5"}})",
                       {"rewardedVideo.videoSeconds"}},
        BrokenFileCase{"CloudIntOf2To40",
                       "config/cloud.json",
                       R"({"delayFrames": 1099511627776})",
                       {"'delayFrames'"}},
        BrokenFileCase{"CloudWrongType", "config/cloud.json", R"({"signIn": "yes"})", {"'signIn'"}},
        BrokenFileCase{"CloudNotJson", "config/cloud.json", R"({"signIn": )", {"not valid JSON"}},
        BrokenFileCase{"SecurityKeyNotText",
                       "config/security.json",
                       R"({"privateKey": 5, "keys": ["a", "b", "c", "d", "e"]})",
                       {"'privateKey'"}},
        BrokenFileCase{"SecurityTooFewKeys",
                       "config/security.json",
                       R"({"privateKey": "p", "keys": ["a"]})",
                       {"'keys'"}},
        BrokenFileCase{"ServiceIntOf2To40",
                       "config/service.json",
                       R"({"publicVersion": 1099511627776})",
                       {"'publicVersion'"}},
        BrokenFileCase{
            "ServiceWrongType", "config/service.json", R"({"isTestBed": "yes"})", {"'isTestBed'"}},
        BrokenFileCase{"PhysicsIntOf2To40",
                       "config/physics.json",
                       R"({"fixedStepRate": 1099511627776})",
                       {"'fixedStepRate'"}},
        BrokenFileCase{"PhysicsFloatBeyondFloat",
                       "config/physics.json",
                       R"({"gravity": [0, -1e39, 0]})",
                       {"'gravity'"}},
        BrokenFileCase{"PhysicsNumberBeyondDouble",
                       "config/physics.json",
                       R"({"gravity": [0, -1e999, 0]})",
                       {"number overflow"}},
        BrokenFileCase{
            "SceneNameNotText", "scenes/Broken.json", R"({"objects": [{"name": 5}]})", {"'name'"}},
        BrokenFileCase{"SceneManagerWithoutBallControl",
                       "scenes/Broken.json",
                       R"({"objects": [{"name": "IngameManager", "components": [
                           {"type": "IngameState", "Manager": "/IngameManager#IngameManager"},
                           {"type": "IngameManager", "StateCtrl": "/IngameManager#IngameState"}]}]})",
                       {"'/IngameManager'", "IngameManager", "'BallCtrl'", "required"}},
        BrokenFileCase{"SceneStateWithoutItsManager",
                       "scenes/Broken.json",
                       R"({"objects": [{"name": "Hub", "components": [{"type": "IngameState"}]}]})",
                       {"Broken.json", "'/Hub'", "IngameState", "'Manager'", "required"}},
        BrokenFileCase{"ScriptNested100000Deep",
                       "script.json",
                       std::string(100000, '[') + std::string(100000, ']'),
                       {"nested deeper"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The override lies outside the assets folder and is given by path. Its value is a whole number of
// modest size, so it has to be refused for being negative. File and field are expected side by
// side in one message.
TEST_F(ProgramRun, AServiceOverrideFileIsCheckedToo) {
    Write(root_ / "override.json", R"({"publicVersion": -4})");
    const Outcome run = Start("--service-config " + (root_ / "override.json").string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("override.json: field 'publicVersion'"), std::string::npos)
        << run.output;
}

}  // namespace
