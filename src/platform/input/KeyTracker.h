#pragma once

#include <array>
#include <vector>

#include "platform/input/Input.h"

namespace platform {

// Turns key presses and releases into the frame's key states: held, went down this frame, went
// up this frame. A key pressed and released between two frames is down for one frame and goes
// up in the next, so a quick tap is never lost.
class KeyTracker {
public:
    void Set(Key key, bool down);
    void BuildFrame();

    bool held(Key key) const { return held_[Index(key)]; }
    bool wentDown(Key key) const { return down_[Index(key)]; }
    bool wentUp(Key key) const { return up_[Index(key)]; }
    bool anyHeld() const;
    bool anyWentDown() const;

private:
    struct Event {
        Key key;
        bool down;
    };
    static constexpr size_t kCount = static_cast<size_t>(Key::Count);
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    bool Apply(const Event& event);

    std::vector<Event> queue_;
    std::array<bool, kCount> held_{};
    std::array<bool, kCount> down_{};
    std::array<bool, kCount> up_{};
};

}  // namespace platform
