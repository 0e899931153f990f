/*
 * Forwards the game's input questions to the live engine's InputSystem, looked up anew on each
 * call, and answers with no touches or false when there is none.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

namespace platform {
namespace {

// The input system of the live engine; none in a run without input, which then has no touches
// and no keys.
const InputSystem* Current() {
    return Engine::HasCurrent() ? Engine::Current().GetSystem<InputSystem>() : nullptr;
}

const std::vector<Touch>& NoTouches() {
    // Static because touches() returns a reference, which has to outlive the call.
    static const std::vector<Touch> none;
    return none;
}

}  // namespace

const std::vector<Touch>& Input::touches() {
    const InputSystem* input = Current();
    return input ? input->touches() : NoTouches();
}

int Input::touchCount() {
    return static_cast<int>(touches().size());
}

Touch Input::GetTouch(int index) {
    const std::vector<Touch>& all = touches();
    // The negative test precedes the cast, which would turn -1 into a huge index. An index out of
    // range yields a default Touch, which reads as finger 0 just begun at the origin, so callers
    // need touchCount() to tell it from a real one.
    if (index < 0 || static_cast<size_t>(index) >= all.size())
        return Touch{};
    return all[static_cast<size_t>(index)];
}

bool Input::GetKey(Key key) {
    const InputSystem* input = Current();
    return input && input->keys().held(key);
}

bool Input::GetKeyDown(Key key) {
    const InputSystem* input = Current();
    return input && input->keys().wentDown(key);
}

bool Input::GetKeyUp(Key key) {
    const InputSystem* input = Current();
    return input && input->keys().wentUp(key);
}

bool Input::anyKey() {
    const InputSystem* input = Current();
    return input && input->keys().anyHeld();
}

bool Input::anyKeyDown() {
    const InputSystem* input = Current();
    return input && input->keys().anyWentDown();
}

bool Input::shaken() {
    const InputSystem* input = Current();
    return input && input->shaken();
}

}  // namespace platform
