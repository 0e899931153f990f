#pragma once

#include <vector>

#include "platform/input/TouchView.h"

namespace platform {

// The touches twice over, from the same timed events: once per frame (what Update code and the
// interface see) and once per physics step (what FixedUpdate code sees), so that a press lands
// in the step it falls in: Began there, Stationary or Moved from the next step on.
class TouchTracker {
public:
    void Press(int fingerId, Vector2 position, double time);
    void Move(int fingerId, Vector2 position, double time);
    void Release(int fingerId, Vector2 position, double time);
    void Cancel(int fingerId, double time);

    // Applies what arrived since the last frame and returns the new frame's touches.
    const std::vector<Touch>& BuildFrame() { return frame_.Build(); }
    // Applies what arrived by the end of a physics step and returns the step's touches.
    const std::vector<Touch>& BuildStep(double stepEnd) { return step_.Build(stepEnd); }
    const std::vector<Touch>& touches() const { return frame_.touches(); }
    const std::vector<Touch>& stepTouches() const { return step_.touches(); }

private:
    void Push(const TouchView::Event& event);

    TouchView frame_;
    TouchView step_;
};

}  // namespace platform
