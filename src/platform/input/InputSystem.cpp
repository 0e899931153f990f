/*
 * Brings touch, key and shake calls from SDL, scripts, bots and replays onto one path and turns
 * them into the state the game reads. Calls pass through Admit with an engine time before they
 * reach the trackers, where they wait. BeginFrame drains the sources, informs the observer and
 * then builds the trackers, in that order; BeginFixedStep builds the step's own touches from the
 * same events. Recorded offsets and replayed times both count from previousFrameTime_, and
 * EventTime never goes below it.
 */
#include "platform/input/InputSystem.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/input/SdlEventPump.h"

namespace platform {

InputSystem::InputSystem() : pump_(std::make_unique<SdlEventPump>(*this)) {}
// Defaulted here because the unique_ptr needs the full SdlEventPump type, which the header only
// declares.
InputSystem::~InputSystem() = default;

double InputSystem::Now() {
    return Engine::HasCurrent() ? Engine::Current().clock().time : 0.0;
}

void InputSystem::BeginFrame() {
    PollControls();
    if (feed_) {
        feed_(*this);
    } else {
        ApplyScript();
    }
    if (observer_)
        observer_(frameEvents_);
    // Calls made after this point are recorded for the next frame, whose trackers will apply them.
    frameEvents_.clear();
    touches_.BuildFrame();
    keys_.BuildFrame();
    shaken_ = shakePending_;
    shakePending_ = false;
    // Must come last: the pump, the script and Admit above still measure from the frame before.
    // Set earlier, it would make EventTime clamp their events to this frame's start.
    previousFrameTime_ = Now();
}

void InputSystem::BeginFixedStep(double stepEnd) {
    touches_.BuildStep(stepEnd);
}

const std::vector<Touch>& InputSystem::touches() const {
    const bool inStep = Engine::HasCurrent() && Engine::Current().clock().inFixedStep;
    return inStep ? touches_.stepTouches() : touches_.touches();
}

// Real age becomes engine time through timeScale. With the previous frame at 10.000 and now at
// 10.016, an age of 0.005 at scale 1 gives 10.011; an age of 0.5 is clamped to 10.000, and a
// negative age counts as 0.
double InputSystem::EventTime(double ageSeconds) const {
    const double scale = Engine::HasCurrent() ? Engine::Current().clock().timeScale : 1.0;
    return std::max(previousFrameTime_, Now() - std::max(ageSeconds, 0.0) * scale);
}

// The flag marks the pump's calls as live, which is how Admit tells them from a feed's. With no
// feed, events read here outside BeginFrame stay queued for the next frame.
void InputSystem::PollControls() {
    pumping_ = true;
    pump_->Pump();
    pumping_ = false;
}

// An empty feed returns to the live sources, since BeginFrame and Admit test whether feed_ is set.
void InputSystem::FeedFrames(Feed feed, Controls controls) {
    feed_ = std::move(feed);
    controls_ = std::move(controls);
}

// While a feed is set, live events go to controls_ and never reach the trackers, because the
// callers stop on false. Recording here gives the observer the same calls the trackers get.
bool InputSystem::Admit(InputEvent event, double time) {
    if (pumping_ && feed_) {
        if (controls_)
            controls_(event);
        return false;
    }
    event.offset = static_cast<float>(time - previousFrameTime_);
    if (observer_)
        frameEvents_.push_back(event);
    return true;
}

// A recorded call lands at its own time again: its offset from the previous frame's start.
void InputSystem::Inject(const InputEvent& event) {
    const double time = previousFrameTime_ + static_cast<double>(event.offset);
    switch (event.kind) {
        case InputEvent::Kind::Touch:
            InjectTouchAt(event.fingerId, event.position, event.down, time);
            break;
        case InputEvent::Kind::CancelTouch:
            CancelTouchAt(event.fingerId, time);
            break;
        case InputEvent::Kind::Key:
            InjectKeyAt(event.key, event.down, time);
            break;
        case InputEvent::Kind::VirtualSide:
            PressVirtualAt(event.side, event.down, time);
            break;
        case InputEvent::Kind::Shake:
            InjectShake();
            break;
    }
}

// The flag waits for BeginFrame, which reports it for one frame; several shakes before then count
// as one.
void InputSystem::InjectShake() {
    if (Admit({.kind = InputEvent::Kind::Shake}, Now()))
        shakePending_ = true;
}

void InputSystem::PressVirtual(ScreenSide side, bool down) {
    PressVirtualAt(side, down, Now());
}

void InputSystem::PressVirtualAt(ScreenSide side, bool down, double time) {
    if (!Admit({.kind = InputEvent::Kind::VirtualSide, .down = down, .side = side}, time))
        return;
    virtual_.Hold(side, VirtualTouches::kProgramHolder, down, time);
}

void InputSystem::InjectTouch(int fingerId, Vector2 position, bool down) {
    InjectTouchAt(fingerId, position, down, Now());
}

// Moving needs no separate call: a press for a finger already down only updates its position in
// TouchView.
void InputSystem::InjectTouchAt(int fingerId, Vector2 position, bool down, double time) {
    if (!Admit({.kind = InputEvent::Kind::Touch,
                .fingerId = fingerId,
                .position = position,
                .down = down},
               time))
        return;
    if (down) {
        touches_.Press(fingerId, position, time);
    } else {
        touches_.Release(fingerId, position, time);
    }
}

void InputSystem::CancelTouch(int fingerId) {
    CancelTouchAt(fingerId, Now());
}

void InputSystem::CancelTouchAt(int fingerId, double time) {
    if (!Admit({.kind = InputEvent::Kind::CancelTouch, .fingerId = fingerId}, time))
        return;
    touches_.Cancel(fingerId, time);
}

void InputSystem::InjectKey(Key key, bool down) {
    InjectKeyAt(key, down, Now());
}

// Admitted once as a key, then passed to both the key tracker and the virtual touches, so
// replaying the key drives both.
void InputSystem::InjectKeyAt(Key key, bool down, double time) {
    if (!Admit({.kind = InputEvent::Kind::Key, .down = down, .key = key}, time))
        return;
    keys_.Set(key, down);
    virtual_.OnKey(key, down, time);
}

void InputSystem::PlayScript(InputScript script) {
    script_ = std::move(script);
    scriptTime_ = -1.0;
    waiting_.reset();
    scriptFailure_.clear();
}

void InputSystem::ApplyScript() {
    if (ScriptFinished() || !scriptFailure_.empty())
        return;
    if (waiting_ && !WaitOver())
        return;
    // The first frame after PlayScript (or after a wait) is time 0; later frames add their real
    // duration.
    scriptTime_ =
        scriptTime_ < 0.0
            ? 0.0
            : scriptTime_ +
                  (Engine::HasCurrent() ? Engine::Current().clock().unscaledDeltaTime : 0.0f);
    // A wait that holds at once ends in the frame it began, and the entries after it go on.
    for (auto due = script_.TakeDue(scriptTime_); !due.empty(); due = script_.TakeDue(0.0)) {
        // An entry's lateness becomes its age: due at 0.100 and found at 0.110, it is stamped
        // 0.010 engine seconds back at scale 1, but not before the previous frame.
        for (const InputScriptEntry& entry : due)
            Apply(entry, EventTime(scriptTime_ - entry.time));
        if (!waiting_ || !WaitOver())
            break;
        scriptTime_ = 0.0;
    }
}

// The condition is tested before the time-out, so one that comes true right at the limit still
// passes. A time-out clears the wait but returns false, and the failure text then stops
// ApplyScript.
bool InputSystem::WaitOver() {
    if (ConditionMet(*waiting_)) {
        waiting_.reset();
        scriptTime_ = -1.0;  // the entries after a wait count from the frame it ended
        return true;
    }
    // Wall time, so a wait also times out while engine time is paused or slowed.
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - waitStarted_;
    if (waited.count() >= waiting_->timeoutSeconds) {
        scriptFailure_ =
            fmt::format("{}: {}: the condition did not hold within {:g} wall seconds",
                        script_.source(), waiting_->description, waiting_->timeoutSeconds);
        waiting_.reset();
    }
    return false;
}

// A scene name takes precedence over waitActive. A missing object or a missing engine counts as
// not met.
bool InputSystem::ConditionMet(const InputScriptEntry& wait) {
    if (!Engine::HasCurrent())
        return false;
    const Engine& engine = Engine::Current();
    if (!wait.waitScene.empty())
        return engine.ActiveSceneName() == wait.waitScene;
    const GameObject* object = engine.FindByPath(wait.waitActive);
    return object && object->activeInHierarchy();
}

// Scripts give positions as screenshots and SDL's touch events do: window pixels from the
// top-left, y growing downward. Touches inside the engine count y up from the bottom.
Vector2 InputSystem::ScriptToScreen(Vector2 position) {
    return {position.x, static_cast<float>(Screen::height()) - position.y};
}

// An entry lands in the physics step of its own time, not of the frame that found it due.
void InputSystem::Apply(const InputScriptEntry& entry, double time) {
    // An entry with no down value is a tap: a press and a release at the same time. The trackers'
    // once-per-frame rule spreads them out, so a tapped touch shows as Began, then Ended in the
    // next tick.
    const bool tap = !entry.down.has_value();
    const bool down = entry.down.value_or(true);
    switch (entry.kind) {
        case InputScriptEntry::Kind::SideTouch:
            PressVirtualAt(entry.side, down, time);
            if (tap)
                PressVirtualAt(entry.side, false, time);
            break;
        case InputScriptEntry::Kind::Touch: {
            const Vector2 position = ScriptToScreen(entry.position);
            InjectTouchAt(entry.fingerId, position, down, time);
            if (tap)
                InjectTouchAt(entry.fingerId, position, false, time);
            break;
        }
        case InputScriptEntry::Kind::Key:
            InjectKeyAt(entry.key, down, time);
            if (tap)
                InjectKeyAt(entry.key, false, time);
            break;
        case InputScriptEntry::Kind::Wait:
            waiting_ = entry;
            waitStarted_ = std::chrono::steady_clock::now();
            break;
    }
}

}  // namespace platform
