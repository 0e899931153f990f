#pragma once

#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/KeyTracker.h"
#include "platform/input/TouchTracker.h"
#include "platform/input/VirtualTouches.h"

namespace platform {

class SdlEventPump;

// Builds each frame's touches and keys at the start of the frame from SDL's events (when SDL's
// event subsystem is running), a playing input script, and calls from bots and tests. The
// static Input API reads the frame it built. Also reports window close and keeps the screen size
// in step with the window.
//
// Positions are pixels from the bottom-left corner. Finger ids: the mouse is 0, the virtual
// left and right touches are 1 and 2, screen fingers start at 16; scripts and bots choose theirs.
class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;

    void BeginFrame() override;

    // The window was closed (or the platform asked the app to quit).
    bool QuitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Injection for bots, scripts and tests; takes effect at the next frame's start.
    void PressVirtual(ScreenSide side, bool down);
    // Presses the finger at `position`, moves it there if already down, or lifts it there.
    void InjectTouch(int fingerId, Vector2 position, bool down);
    void CancelTouch(int fingerId);
    // Also holds the virtual touch of the keys that stand for a screen side.
    void InjectKey(Key key, bool down);
    // A shake of the phone, reported in the next frame.
    void InjectShake() { shakePending_ = true; }

    // Plays the script from the next frame on; times count from then in unscaled seconds.
    void PlayScript(InputScript script);
    bool ScriptFinished() const { return script_.finished(); }

    const std::vector<Touch>& touches() const { return touches_.touches(); }
    const KeyTracker& keys() const { return keys_; }
    bool shaken() const { return shaken_; }

private:
    void ApplyScript();
    void Apply(const InputScriptEntry& entry);

    TouchTracker touches_;
    KeyTracker keys_;
    VirtualTouches virtual_{touches_};
    std::unique_ptr<SdlEventPump> pump_;
    InputScript script_;
    double scriptTime_ = 0.0;
    bool quitRequested_ = false;
    bool shakePending_ = false;
    bool shaken_ = false;
};

}  // namespace platform
