#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/input/SdlEventPump.h"

namespace platform {

InputSystem::InputSystem() : pump_(std::make_unique<SdlEventPump>(*this)) {}
InputSystem::~InputSystem() = default;

double InputSystem::Now() {
    return Engine::HasCurrent() ? Engine::Current().clock().time : 0.0;
}

void InputSystem::BeginFrame() {
    pump_->Pump();
    ApplyScript();
    touches_.BuildFrame();
    keys_.BuildFrame();
    previousFrameTime_ = Now();
}

void InputSystem::BeginFixedStep(double stepEnd) {
    touches_.BuildStep(stepEnd);
}

const std::vector<Touch>& InputSystem::touches() const {
    const bool inStep = Engine::HasCurrent() && Engine::Current().clock().inFixedStep;
    return inStep ? touches_.stepTouches() : touches_.touches();
}

double InputSystem::EventTime(double ageSeconds) const {
    const double scale = Engine::HasCurrent() ? Engine::Current().clock().timeScale : 1.0;
    return std::max(previousFrameTime_, Now() - std::max(ageSeconds, 0.0) * scale);
}

void InputSystem::PressVirtual(ScreenSide side, bool down) {
    virtual_.Hold(side, VirtualTouches::kProgramHolder, down, Now());
}

void InputSystem::InjectTouch(int fingerId, Vector2 position, bool down) {
    InjectTouchAt(fingerId, position, down, Now());
}

void InputSystem::InjectTouchAt(int fingerId, Vector2 position, bool down, double time) {
    if (down) {
        touches_.Press(fingerId, position, time);
    } else {
        touches_.Release(fingerId, position, time);
    }
}

void InputSystem::CancelTouch(int fingerId) {
    touches_.Cancel(fingerId, Now());
}

void InputSystem::InjectKey(Key key, bool down) {
    InjectKeyAt(key, down, Now());
}

void InputSystem::InjectKeyAt(Key key, bool down, double time) {
    keys_.Set(key, down);
    virtual_.OnKey(key, down, time);
}

void InputSystem::PlayScript(InputScript script) {
    script_ = std::move(script);
    scriptTime_ = -1.0;
}

void InputSystem::ApplyScript() {
    if (script_.finished())
        return;
    // The first frame after PlayScript is time 0; later frames add their real duration.
    scriptTime_ =
        scriptTime_ < 0.0
            ? 0.0
            : scriptTime_ +
                  (Engine::HasCurrent() ? Engine::Current().clock().unscaledDeltaTime : 0.0f);
    for (const InputScriptEntry& entry : script_.TakeDue(scriptTime_))
        Apply(entry, EventTime(scriptTime_ - entry.time));
}

// An entry lands in the physics step of its own time, not of the frame that found it due.
void InputSystem::Apply(const InputScriptEntry& entry, double time) {
    const bool tap = !entry.down.has_value();
    const bool down = entry.down.value_or(true);
    switch (entry.kind) {
        case InputScriptEntry::Kind::SideTouch:
            virtual_.Hold(entry.side, VirtualTouches::kProgramHolder, down, time);
            if (tap)
                virtual_.Hold(entry.side, VirtualTouches::kProgramHolder, false, time);
            break;
        case InputScriptEntry::Kind::Touch:
            InjectTouchAt(entry.fingerId, entry.position, down, time);
            if (tap)
                InjectTouchAt(entry.fingerId, entry.position, false, time);
            break;
        case InputScriptEntry::Kind::Key:
            InjectKeyAt(entry.key, down, time);
            if (tap)
                InjectKeyAt(entry.key, false, time);
            break;
    }
}

}  // namespace platform
