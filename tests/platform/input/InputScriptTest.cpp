/*
 * Feeds small JSON scripts to the input system and checks the touches and keys that a game would
 * see in each frame. InputScript::Parse turns text into a script, PlayScript hands it to an
 * InputSystem registered with an Engine, and each Engine::Frame call moves the script's time on.
 * The static Input functions then answer for the current frame. The remaining tests give broken
 * scripts to Parse and Load, and look for the place and the reason in the error message.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"

using platform::Input;
using platform::InputScript;
using platform::InputScriptError;
using platform::Key;

namespace {

constexpr float kFrame = 0.1f;

TEST(InputScriptTest, PlaysTimedTouchesAndKeys) {
    // The screen size is static, so tests that depend on positions set it themselves.
    platform::Screen::SetSize(540, 960);
    platform::Engine engine;
    platform::InputSystem input;
    engine.AddSystem(&input);
    // The Escape entry comes first in the text but plays at 0.3, so entries need not be listed in
    // order of time.
    input.PlayScript(InputScript::Parse(R"([
        {"t": 0.3, "key": "Escape"},
        {"t": 0.0, "touch": "left", "down": true},
        {"t": 0.2, "touch": "left", "down": false},
        {"t": 0.2, "touch": [270, 480], "down": true, "id": 3},
        {"t": 0.3, "touch": [300, 480], "down": true, "id": 3},
        {"t": 0.4, "touch": [300, 480], "down": false, "id": 3}
    ])",
                                        "inline"));

    struct Expect {
        int touches;
        bool escapeDown;
    };
    // Frames at script times 0, 0.1, 0.2, 0.3, 0.4, 0.5.
    const Expect frames[] = {{1, false}, {1, false}, {2, false}, {1, true}, {1, false}, {0, false}};
    for (const Expect& e : frames) {
        engine.Frame(kFrame);
        EXPECT_EQ(Input::touchCount(), e.touches) << "at frame " << engine.clock().frameCount;
        EXPECT_EQ(Input::GetKeyDown(Key::Escape), e.escapeDown)
            << "at frame " << engine.clock().frameCount;
    }
    EXPECT_TRUE(input.ScriptFinished());
}

TEST(InputScriptTest, SideTouchAndKeyWithoutDownAreTaps) {
    platform::Engine engine;
    platform::InputSystem input;
    engine.AddSystem(&input);
    // With no "down" field, one entry stands for both press and release: the touch begins in the
    // first frame and ends in the second.
    input.PlayScript(InputScript::Parse(R"([{"t": 0, "touch": "right"}])", "inline"));
    engine.Frame(kFrame);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, platform::TouchPhase::Began);
    engine.Frame(kFrame);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, platform::TouchPhase::Ended);
}

TEST(InputScriptTest, PositionsCountFromTheTopLeftAsScreenshotsDo) {
    platform::Screen::SetSize(540, 960);
    platform::Engine engine;
    platform::InputSystem input;
    engine.AddSystem(&input);
    input.PlayScript(InputScript::Parse(R"([{"t": 0, "touch": [45, 50]}])", "inline"));
    engine.Frame(kFrame);
    ASSERT_EQ(Input::touchCount(), 1);
    // Near the top of the screen, where the engine's bottom-up y is large.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 45.0f);
    // 50 down from the top of a screen 960 high is 960 - 50 = 910 from the bottom.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 910.0f);
}

struct BadScript {
    const char* name;
    const char* text;
    const char* expected;  // part of the message
    // Prints the case name in failure reports instead of the struct's raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const BadScript& c) { return out << c.name; }
};

class BadInputScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadInputScriptTest, NamesTheFileAndTheEntry) {
    try {
        // The second argument is only a label for messages; the script comes from the text. FAIL
        // is reached if Parse does not throw.
        InputScript::Parse(GetParam().text, "play.json");
        FAIL() << "accepted";
    } catch (const InputScriptError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("play.json"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
}

// Entries are counted from 0, so the 5 in EntryNotObject is entry 1. An unknown field such as
// "dwon" is an error and is not ignored, and "id" is allowed only with a position. The lambda at
// the end makes each name part of the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputScriptTest,
    ::testing::Values(
        BadScript{"NotJson", "[{", "not valid JSON"},
        BadScript{"NotAnArray", R"({"t": 1})", "array"},
        BadScript{"EntryNotObject", R"([{"t": 0, "key": "Q"}, 5])", "entry 1"},
        BadScript{"MissingTime", R"([{"key": "Q"}])", "entry 0"},
        BadScript{"NegativeTime", R"([{"t": -1, "key": "Q"}])", "\"t\""},
        BadScript{"UnknownKey", R"([{"t": 0, "key": "Tab"}])", "unknown key \"Tab\""},
        BadScript{"UnknownSide", R"([{"t": 0, "touch": "middle"}])", "\"middle\""},
        BadScript{"BadPosition", R"([{"t": 0, "touch": [1]}])", "[x, y]"},
        BadScript{"TouchAndKey", R"([{"t": 0, "touch": "left", "key": "Q"}])", "exactly one"},
        BadScript{"NeitherTouchNorKey", R"([{"t": 0}])", "exactly one"},
        BadScript{"MisspelledField", R"([{"t": 0, "key": "Q", "dwon": true}])", "\"dwon\""},
        BadScript{"DownNotBool", R"([{"t": 0, "key": "Q", "down": 1}])", "\"down\""},
        BadScript{"IdOnSideTouch", R"([{"t": 0, "touch": "left", "id": 3}])", "\"id\""},
        BadScript{"IdNotInteger", R"([{"t": 0, "touch": [1, 2], "id": 1.5}])", "\"id\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputScriptFileTest, LoadsAFileAndReportsAMissingOrBadOne) {
    // The process id keeps runs that happen at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("input-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.json").string();
    const std::string bad = (dir / "bad.json").string();
    std::ofstream(good) << R"([{"t": 1.5, "key": "Space", "down": true}])";
    // The first entry is valid and the second names an unknown key, so the error must point at
    // entry 1.
    std::ofstream(bad) << R"([{"t": 1.5, "key": "Space"}, {"t": 2, "key": "Spacebar"}])";

    EXPECT_EQ(InputScript::Load(good).size(), 1u);
    try {
        InputScript::Load(bad);
        FAIL() << "accepted";
    } catch (const InputScriptError& e) {
        // Looks for the full path followed by the entry number, which shows that Load passes the
        // file's name on to the parser's messages.
        EXPECT_NE(std::string(e.what()).find(bad + "': entry 1"), std::string::npos) << e.what();
    }
    try {
        InputScript::Load((dir / "missing.json").string());
        FAIL() << "accepted";
    } catch (const InputScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.json': cannot be read"), std::string::npos)
            << e.what();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
