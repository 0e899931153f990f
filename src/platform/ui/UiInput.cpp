/*
 * Forwards touch questions from game code to the current engine's UiSystem, and answers false when
 * there is no current engine or it has no UiSystem.
 */
#include "platform/ui/UiInput.h"

#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

const UiSystem* System() {
    if (!Engine::HasCurrent())
        return nullptr;
    return Engine::Current().GetSystem<UiSystem>();
}

}  // namespace

bool UiInput::IsPointerOverUi(Vector2 screenPosition) {
    const UiSystem* ui = System();
    return ui && ui->IsPointerOverUi(screenPosition);
}

bool UiInput::IsTouchConsumed(int fingerId) {
    const UiSystem* ui = System();
    return ui && ui->IsTouchConsumed(fingerId);
}

}  // namespace platform
