#include "platform/input/InputSystem.h"

#include "platform/core/Engine.h"
#include "platform/input/SdlEventPump.h"

namespace platform {

InputSystem::InputSystem() : pump_(std::make_unique<SdlEventPump>(*this)) {}
InputSystem::~InputSystem() = default;

void InputSystem::BeginFrame() {
    pump_->Pump();
    ApplyScript();
    touches_.BuildFrame();
    keys_.BuildFrame();
    shaken_ = shakePending_;
    shakePending_ = false;
}

void InputSystem::PressVirtual(ScreenSide side, bool down) {
    virtual_.Hold(side, VirtualTouches::kProgramHolder, down);
}

void InputSystem::InjectTouch(int fingerId, Vector2 position, bool down) {
    if (down) {
        touches_.Press(fingerId, position);
    } else {
        touches_.Release(fingerId, position);
    }
}

void InputSystem::CancelTouch(int fingerId) {
    touches_.Cancel(fingerId);
}

void InputSystem::InjectKey(Key key, bool down) {
    keys_.Set(key, down);
    virtual_.OnKey(key, down);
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
        Apply(entry);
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
        case InputScriptEntry::Kind::Touch:
            InjectTouch(entry.fingerId, entry.position, down);
            if (tap)
                InjectTouch(entry.fingerId, entry.position, false);
            break;
        case InputScriptEntry::Kind::Key:
            InjectKey(entry.key, down);
            if (tap)
                InjectKey(entry.key, false);
            break;
    }
}

}  // namespace platform
