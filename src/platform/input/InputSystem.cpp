#include "platform/input/InputSystem.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/input/SdlEventPump.h"

namespace platform {

InputSystem::InputSystem() : pump_(std::make_unique<SdlEventPump>(*this)) {}
InputSystem::~InputSystem() = default;

void InputSystem::BeginFrame() {
    PollControls();
    if (feed_) {
        feed_(*this);
    } else {
        ApplyScript();
    }
    if (observer_)
        observer_(frameEvents_);
    frameEvents_.clear();
    touches_.BuildFrame();
    keys_.BuildFrame();
}

void InputSystem::PollControls() {
    pumping_ = true;
    pump_->Pump();
    pumping_ = false;
}

void InputSystem::FeedFrames(Feed feed, Controls controls) {
    feed_ = std::move(feed);
    controls_ = std::move(controls);
}

bool InputSystem::Admit(const InputEvent& event) {
    if (pumping_ && feed_) {
        if (controls_)
            controls_(event);
        return false;
    }
    if (observer_)
        frameEvents_.push_back(event);
    return true;
}

void InputSystem::Inject(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::Touch:
            InjectTouch(event.fingerId, event.position, event.down);
            break;
        case InputEvent::Kind::CancelTouch:
            CancelTouch(event.fingerId);
            break;
        case InputEvent::Kind::Key:
            InjectKey(event.key, event.down);
            break;
        case InputEvent::Kind::VirtualSide:
            PressVirtual(event.side, event.down);
            break;
    }
}

void InputSystem::PressVirtual(ScreenSide side, bool down) {
    if (!Admit({.kind = InputEvent::Kind::VirtualSide, .down = down, .side = side}))
        return;
    virtual_.Hold(side, VirtualTouches::kProgramHolder, down);
}

void InputSystem::InjectTouch(int fingerId, Vector2 position, bool down) {
    if (!Admit({.kind = InputEvent::Kind::Touch,
                .fingerId = fingerId,
                .position = position,
                .down = down}))
        return;
    if (down) {
        touches_.Press(fingerId, position);
    } else {
        touches_.Release(fingerId, position);
    }
}

void InputSystem::CancelTouch(int fingerId) {
    if (!Admit({.kind = InputEvent::Kind::CancelTouch, .fingerId = fingerId}))
        return;
    touches_.Cancel(fingerId);
}

void InputSystem::InjectKey(Key key, bool down) {
    if (!Admit({.kind = InputEvent::Kind::Key, .down = down, .key = key}))
        return;
    keys_.Set(key, down);
    virtual_.OnKey(key, down);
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
        for (const InputScriptEntry& entry : due)
            Apply(entry);
        if (!waiting_ || !WaitOver())
            break;
        scriptTime_ = 0.0;
    }
}

bool InputSystem::WaitOver() {
    if (ConditionMet(*waiting_)) {
        waiting_.reset();
        scriptTime_ = -1.0;  // the entries after a wait count from the frame it ended
        return true;
    }
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - waitStarted_;
    if (waited.count() >= waiting_->timeoutSeconds) {
        scriptFailure_ =
            fmt::format("{}: {}: the condition did not hold within {:g} wall seconds",
                        script_.source(), waiting_->description, waiting_->timeoutSeconds);
        waiting_.reset();
    }
    return false;
}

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

void InputSystem::Apply(const InputScriptEntry& entry) {
    const bool tap = !entry.down.has_value();
    const bool down = entry.down.value_or(true);
    switch (entry.kind) {
        case InputScriptEntry::Kind::SideTouch:
            PressVirtual(entry.side, down);
            if (tap)
                PressVirtual(entry.side, false);
            break;
        case InputScriptEntry::Kind::Touch: {
            const Vector2 position = ScriptToScreen(entry.position);
            InjectTouch(entry.fingerId, position, down);
            if (tap)
                InjectTouch(entry.fingerId, position, false);
            break;
        }
        case InputScriptEntry::Kind::Key:
            InjectKey(entry.key, down);
            if (tap)
                InjectKey(entry.key, false);
            break;
        case InputScriptEntry::Kind::Wait:
            waiting_ = entry;
            waitStarted_ = std::chrono::steady_clock::now();
            break;
    }
}

}  // namespace platform
