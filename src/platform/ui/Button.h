#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {

// What a button calls when clicked: a method registered with UiMethods, by name, on a target
// component, with an optional int/bool argument. Scene files give it as the button's fields
// "Target" (a component reference), "Method" and "Argument"; an unknown method fails the load.
struct UiCall {
    Ref<Component> target;
    std::string method;
    int argument = 0;
    bool targetGiven = false;  // load-time only: the scene named a Target
};

// A pressable UI object: a touch that begins and ends on it (and on no UI drawn above it)
// clicks it, calling the wired method and then onClick. The graphics on its own object are
// tinted by normalColor, pressedColor while held, or disabledColor when not interactable.
class Button : public Component {
public:
    UiCall call;
    bool interactable = true;
    Color normalColor{1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Event<> onClick;

    void VisitFields(FieldVisitor& v) override;

    // Wires the click from code; returns "" or why the method cannot be called (then unwired).
    std::string Wire(Component* target, const std::string& method, int argument = 0);
    void Click();

    // Interactable here and not locked by a CanvasGroup (`groupAllows`).
    bool IsInteractable(bool groupAllows) const;
    Color Tint(bool groupAllows) const;
    bool pressed() const { return pressed_; }
    void SetPressed(bool pressed) { pressed_ = pressed; }

private:
    bool pressed_ = false;
};

}  // namespace platform
