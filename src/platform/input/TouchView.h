#pragma once

#include <limits>
#include <vector>

#include "platform/input/Input.h"

namespace platform {

// Turns timed finger presses, moves and releases into one list of touches per tick (a frame,
// or a physics step). A finger that went down reports Began in its first tick, then Moved or
// Stationary, then Ended (or Canceled) in the tick it lifted; the tick after, it is gone.
// Touches keep the order their fingers went down. An event waits for the first tick that ends
// at or after its time.
class TouchView {
public:
    static constexpr double kAlways = std::numeric_limits<double>::infinity();

    enum class Kind { Press, Move, Release, Cancel };
    struct Event {
        Kind kind;
        int fingerId;
        Vector2 position;
        double time;  // engine seconds
    };

    void Push(const Event& event) { queue_.push_back(event); }
    // Applies the events due by `until` and returns the new tick's touches.
    const std::vector<Touch>& Build(double until = kAlways);
    const std::vector<Touch>& touches() const { return tick_; }

private:
    struct Finger {
        int id;
        Vector2 position;
        Vector2 lastTickPosition;
        TouchPhase phase;
    };

    void ApplyDue(double until);
    bool Apply(const Event& event);
    Finger* FindFinger(int fingerId);

    std::vector<Event> queue_;
    std::vector<Finger> fingers_;
    std::vector<Touch> tick_;
};

}  // namespace platform
