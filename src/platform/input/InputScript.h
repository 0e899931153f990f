#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualTouches.h"

namespace platform {

// A script that cannot be used; the message names the file and the entry.
struct InputScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One timed action of an input script.
struct InputScriptEntry {
    enum class Kind { SideTouch, Touch, Key };
    double time = 0.0;
    Kind kind = Kind::Key;
    ScreenSide side = ScreenSide::Left;
    int fingerId = 0;
    Vector2 position{0.0f};
    platform::Key key = platform::Key::Escape;
    // Press (true), release (false), or a tap: pressed now, released the next frame.
    std::optional<bool> down;
};

// A list of timed touches and keys, read from a JSON array such as
//   [{"t": 1.0, "touch": "left", "down": true},
//    {"t": 1.2, "key": "Escape"},
//    {"t": 2.0, "touch": [270, 480], "down": true, "id": 3}]
// Times are seconds since the script started playing. "touch" is a side ("left", "right") or a
// position in window pixels from the top-left corner, y growing downward (as in screenshots and
// SDL's touch events); "id" (default 0) names the finger of a positioned
// touch. Without "down" the entry is a tap.
class InputScript {
public:
    InputScript() = default;
    static InputScript Load(const std::string& path);
    // `source` names the script in error messages.
    static InputScript Parse(std::string_view text, const std::string& source);

    // Entries due at `time` not handed out before, in script order.
    std::vector<InputScriptEntry> TakeDue(double time);
    bool finished() const { return next_ >= entries_.size(); }
    size_t size() const { return entries_.size(); }

private:
    std::vector<InputScriptEntry> entries_;
    size_t next_ = 0;
};

}  // namespace platform
