#pragma once

#include <vector>

#include "platform/input/Input.h"

namespace platform {

// Turns finger presses, moves and releases into the frame's touch list. A finger that went down
// reports Began in its first frame, then Moved or Stationary, then Ended (or Canceled) in the
// frame it lifted; the frame after, it is gone. Touches keep the order their fingers went down.
class TouchTracker {
public:
    void Press(int fingerId, Vector2 position);
    void Move(int fingerId, Vector2 position);
    void Release(int fingerId, Vector2 position);
    void Cancel(int fingerId);

    // Applies what arrived since the last frame and returns the new frame's touches.
    const std::vector<Touch>& BuildFrame();
    const std::vector<Touch>& touches() const { return frame_; }

private:
    enum class Kind { Press, Move, Release, Cancel };
    struct Event {
        Kind kind;
        int fingerId;
        Vector2 position;
    };
    struct Finger {
        int id;
        Vector2 position;
        Vector2 lastFramePosition;
        TouchPhase phase;
    };

    bool Apply(const Event& event);
    Finger* FindFinger(int fingerId);

    std::vector<Event> queue_;
    std::vector<Finger> fingers_;
    std::vector<Touch> frame_;
};

}  // namespace platform
