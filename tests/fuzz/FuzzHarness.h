#pragma once

#include <string>
#include <string_view>

// One fuzz input run the way the game uses it, shared by the libFuzzer targets and the
// regression test that replays the inputs they once crashed on.
namespace fuzz {

// The text as the main table's scene file ({"objects": [...]}) or, when its root has no
// "objects", as a prefab that a one-object scene instantiates. A scene that loads is played for a
// few frames with a tap on the screen. Returns the loader's error, "" when it loaded.
std::string RunScene(std::string_view text);

// The text as an --input script; returns the reader's error, "" when it was read.
std::string RunInputScript(std::string_view text);

// The scene the input is loaded as, and the name an input script goes by in messages.
constexpr const char* kSceneName = "Ingame";
constexpr const char* kScriptName = "script.json";

}  // namespace fuzz
