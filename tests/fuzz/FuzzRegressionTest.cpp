/*
 * Replays stored inputs through the fuzz harness and requires each to be refused with a
 * single-line message that names the file it was loaded as. The cases come from folders on disk,
 * so a new file there becomes a new case without a code change. The folder paths are relative, so
 * the tests depend on the working directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FuzzHarness.h"
#include "platform/core/Log.h"

namespace {

namespace fs = std::filesystem;

// Every input a fuzz target once crashed on, kept under tests/fuzz/regressions/TARGET/: each
// must now end in one clean error line.
class FuzzRegressions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::Log::SetLevel(platform::Log::Level::Off); }
    static void TearDownTestSuite() { platform::Log::SetLevel(platform::Log::Level::Info); }

    static std::vector<fs::path> Inputs(const std::string& target) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator("tests/fuzz/regressions/" + target))
            files.push_back(entry.path());
        // Directory iteration has no specified order; sorting makes runs and their output
        // comparable.
        std::sort(files.begin(), files.end());
        return files;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void ExpectCleanError(const std::string& error, const fs::path& input,
                                 const std::string& file) {
        // These checks do not stop the test, so one bad input does not hide the results of those
        // after it.
        EXPECT_FALSE(error.empty()) << input;
        EXPECT_EQ(error.find('\n'), std::string::npos) << input << ": " << error;
        EXPECT_NE(error.find(file), std::string::npos) << input << ": " << error;
    }
};

TEST_F(FuzzRegressions, SceneInputsFailCleanly) {
    const std::vector<fs::path> inputs = Inputs("scene");
    // Without this, an empty folder would let the loop pass without checking anything.
    ASSERT_FALSE(inputs.empty());
    // An input without "objects" is loaded as a prefab, yet its message must still name
    // Ingame.json, the scene that instantiates it.
    for (const fs::path& input : inputs)
        ExpectCleanError(fuzz::RunScene(Read(input)), input,
                         std::string(fuzz::kSceneName) + ".json");
}

TEST_F(FuzzRegressions, InputScriptInputsFailCleanly) {
    const std::vector<fs::path> inputs = Inputs("input");
    ASSERT_FALSE(inputs.empty());
    for (const fs::path& input : inputs)
        ExpectCleanError(fuzz::RunInputScript(Read(input)), input, fuzz::kScriptName);
}

}  // namespace
