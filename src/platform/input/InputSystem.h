#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputScript.h"
#include "platform/input/KeyTracker.h"
#include "platform/input/TouchTracker.h"
#include "platform/input/VirtualTouches.h"

namespace platform {

class SdlEventPump;

// Builds each frame's touches and keys at the start of the frame from SDL's events (when SDL's
// event subsystem is running), a playing input script, and calls from bots and tests. Every
// touch event carries its time, and the touches are built a second time at the start of each
// physics step from the events that fell by its end: the static Input API reads the step's
// touches inside FixedUpdate and the frame's elsewhere. Keys are per frame. Also reports window
// close and keeps the screen size in step with the window.
//
// Positions are pixels from the bottom-left corner. Finger ids: the mouse is 0, the virtual
// left and right touches are 1 and 2, screen fingers start at 16; scripts and bots choose theirs.
class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;

    void BeginFrame() override;
    void BeginFixedStep(double stepEnd) override;

    // The window was closed (or the platform asked the app to quit).
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Injection for bots, scripts and tests, stamped with the engine's current time: it takes
    // effect at the next frame's start and in the first physics step ending after it.
    void PressVirtual(ScreenSide side, bool down);
    // Presses the finger at `position`, moves it there if already down, or lifts it there.
    void InjectTouch(int fingerId, Vector2 position, bool down);
    // The same at a given engine time (events from the window system, scripts).
    void InjectTouchAt(int fingerId, Vector2 position, bool down, double time);
    void CancelTouch(int fingerId);
    // The engine time of an event that happened `ageSeconds` of real time before this frame
    // began, kept within the time since the previous frame.
    double EventTime(double ageSeconds) const;
    // Also holds the virtual touch of the keys that stand for a screen side.
    void InjectKey(Key key, bool down);
    void InjectKeyAt(Key key, bool down, double time);
    // A shake of the phone, reported in the next frame.
    void InjectShake();

    // Plays the script from the next frame on; times count from then in unscaled seconds.
    void PlayScript(InputScript script);
    bool ScriptFinished() const { return script_.finished() && !waiting_; }
    // Why the script failed (a wait that timed out), or "".
    const std::string& ScriptFailure() const { return scriptFailure_; }

    // Every frame, the calls the frame is built from (whatever their source), in order.
    using FrameObserver = std::function<void(const std::vector<InputEvent>&)>;
    void ObserveFrames(FrameObserver observer) { observer_ = std::move(observer); }
    // Replaces the live sources: each frame is built from what `feed` injects; calls from
    // SDL's events go to `controls` instead (the window still reports closing and resizing).
    using Feed = std::function<void(InputSystem&)>;
    using Controls = std::function<void(const InputEvent&)>;
    void FeedFrames(Feed feed, Controls controls);
    // Reads SDL's events without building a frame (a paused replay still hears its keys).
    void PollControls();
    // Makes the call an event describes, at the time it was made.
    void Inject(const InputEvent& event);

    // The frame's touches, or inside a physics step the step's.
    const std::vector<Touch>& touches() const;
    const KeyTracker& keys() const { return keys_; }
    bool shaken() const { return shaken_; }

private:
    static double Now();
    void ApplyScript();
    void Apply(const InputScriptEntry& entry, double time);
    // Records the call (and its offset into the frame) for the observer; false when a live
    // call is to be diverted.
    bool Admit(InputEvent event, double time);
    static Vector2 ScriptToScreen(Vector2 position);
    // Whether the wait in progress is over; its time-out sets the failure.
    bool WaitOver();
    static bool ConditionMet(const InputScriptEntry& wait);
    void PressVirtualAt(ScreenSide side, bool down, double time);
    void CancelTouchAt(int fingerId, double time);

    TouchTracker touches_;
    KeyTracker keys_;
    VirtualTouches virtual_{touches_};
    std::unique_ptr<SdlEventPump> pump_;
    InputScript script_;
    double scriptTime_ = 0.0;
    std::optional<InputScriptEntry> waiting_;
    std::chrono::steady_clock::time_point waitStarted_;
    std::string scriptFailure_;
    double previousFrameTime_ = 0.0;  // the engine time at the previous frame's start
    bool quitRequested_ = false;
    FrameObserver observer_;
    Feed feed_;
    Controls controls_;
    bool pumping_ = false;
    std::vector<InputEvent> frameEvents_;
    bool shakePending_ = false;
    bool shaken_ = false;
};

}  // namespace platform
